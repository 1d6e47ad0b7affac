; The picture's memory: pattern tables, palettes and nametables filled at
; set-up, and the status digits rewritten in every vertical blank.
.include "cart.inc"
.include "picture.inc"

.segment "ZEROPAGE"
nt_row:     .res 1
nt_col:     .res 1
nt_base:    .res 1          ; first column of the nametable: 0 or 32
nt_temp:    .res 1

.segment "BANK63"

; Background tiles to $0000, sprite tiles to $1000.
load_tiles:
    bit PPUSTATUS
    lda #$00
    sta PPUADDR
    sta PPUADDR
    lda #<bg_tiles
    sta ptr
    lda #>bg_tiles
    sta ptr+1
    ldx #BG_TILE_COUNT
    jsr copy_tiles
    lda #$10
    sta PPUADDR
    lda #$00
    sta PPUADDR
    lda #<sprite_tiles
    sta ptr
    lda #>sprite_tiles
    sta ptr+1
    ldx #SPRITE_TILE_COUNT
    jsr copy_tiles
    rts

; X tiles of 16 bytes from (ptr) to PPUDATA.
copy_tiles:
    ldy #0
@byte:
    lda (ptr),y
    sta PPUDATA
    iny
    cpy #16
    bne @byte
    lda ptr
    clc
    adc #16
    sta ptr
    bcc @next
    inc ptr+1
@next:
    dex
    bne copy_tiles
    rts

load_palette:
    bit PPUSTATUS
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
@next:
    lda palette_data,x
    sta PPUDATA
    inx
    cpx #32
    bne @next
    rts

; A = high byte of the nametable ($20 or $24), Y = its first column in the
; 64-column field. Writes the 960 tiles row by row, then the attributes.
fill_nametable:
    bit PPUSTATUS
    sta PPUADDR
    lda #0
    sta PPUADDR
    sty nt_base
    sta nt_row
@row:
    lda #0
    sta nt_col
@col:
    jsr nametable_tile
    sta PPUDATA
    inc nt_col
    lda nt_col
    cmp #32
    bne @col
    inc nt_row
    lda nt_row
    cmp #30
    bne @row
    ldx #0
@attribute:
    lda attributes,x
    sta PPUDATA
    inx
    cpx #64
    bne @attribute
    rts

; A = the tile at (nt_row, nt_base + nt_col).
nametable_tile:
    lda nt_row
    cmp #FIELD_FIRST_ROW
    bcc @top_bar
    cmp #BAR_ROW
    bcc @field
    beq @solid
    cmp #BAR_TEXT_ROW
    beq @blank
@checker:
    lda #TILE_CHECKER
    rts
@top_bar:
    cmp #FIELD_FIRST_ROW - 1
    beq @solid
    cmp #0
    bne @blank
    lda nt_base             ; only the left nametable's top row is patterned
    beq @checker
@blank:
    lda #TILE_BLANK
    rts
@solid:
    lda #TILE_SOLID
    rts
@field:
    lda nt_base
    clc
    adc nt_col
    tax
    lda nt_row
    cmp skyline,x
    bcc @sky
    beq @grass
    lda #TILE_BRICK
    rts
@grass:
    lda #TILE_GRASS
    rts
@sky:
    ; A star where (5 x column + 3 x row) mod 32 is 0.
    txa
    asl a
    asl a
    sta nt_temp
    txa
    clc
    adc nt_temp
    sta nt_temp
    lda nt_row
    asl a
    clc
    adc nt_row
    clc
    adc nt_temp
    and #$1F
    bne @blank
    lda #TILE_STAR
    rts

; Top bar row 1: frame count, ship X and Y, buttons; bottom bar row 27:
; the field's scroll. Vertical blank only.
update_status:
    bit PPUSTATUS
    lda #$20
    sta PPUADDR
    lda #$22                ; row 1, column 2
    sta PPUADDR
    lda picture_frames
    jsr put_hex
    lda #TILE_BLANK
    sta PPUDATA
    lda ship_x
    jsr put_hex
    lda #TILE_BLANK
    sta PPUDATA
    lda ship_y
    jsr put_hex
    lda #TILE_BLANK
    sta PPUDATA
    lda buttons
    jsr put_hex
    lda #>($2000 + BAR_TEXT_ROW * 32 + 2)
    sta PPUADDR
    lda #<($2000 + BAR_TEXT_ROW * 32 + 2)
    sta PPUADDR
    lda scroll_x+1
    jsr put_hex
    lda scroll_x
    jsr put_hex
    rts

; Two digit tiles for A, high nibble first.
put_hex:
    pha
    lsr a
    lsr a
    lsr a
    lsr a
    ora #TILE_DIGITS
    sta PPUDATA
    pla
    and #$0F
    ora #TILE_DIGITS
    sta PPUDATA
    rts

; The first row of ground in each of the field's 64 columns.
skyline:
    .byte 16, 16, 15, 15, 14, 14, 14, 15, 16, 17, 18, 18, 19, 19, 18, 17
    .byte 16, 15, 14, 13, 13, 12, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20
    .byte 20, 19, 18, 18, 17, 17, 16, 16, 15, 15, 15, 16, 17, 18, 19, 20
    .byte 21, 21, 20, 19, 18, 17, 16, 15, 15, 14, 14, 15, 15, 16, 16, 16

; Palette 1 for the top bar (rows 0-3), 0 for the field, 0 above and 3
; below the middle of attribute row 6 (rows 24-25 and 26-27), 3 for the
; last rows.
attributes:
    .byte $55, $55, $55, $55, $55, $55, $55, $55
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $F0, $F0, $F0, $F0, $F0, $F0, $F0, $F0
    .byte $FF, $FF, $FF, $FF, $FF, $FF, $FF, $FF

palette_data:
    .byte $0C, $30, $1A, $17    ; field: stars, grass, brick
    .byte $0C, $30, $16, $27    ; top bar
    .byte $0C, $30, $1A, $17
    .byte $0C, $30, $11, $01    ; bottom bar
    .byte $0C, $16, $27, $30    ; ship
    .byte $0C, $28, $38, $30    ; balls
    .byte $0C, $2A, $3A, $30
    .byte $0C, $24, $34, $30
