; The picture: set-up at start, the work of every frame, and the scanline
; IRQ's scroll change. Each frame shows a fixed top bar, a field that
; scrolls sideways (split from the bar on sprite 0's hit), and a fixed
; bottom bar that the MMC3 IRQ brings in part-way down the screen.
.include "cart.inc"
.include "picture.inc"

.segment "BSS"
picture_on:     .res 1      ; set once rendering has been switched on
split_armed:    .res 1      ; the next scanline IRQ is the bottom bar's
picture_frames: .res 1
scroll_x:       .res 2      ; 0-511 across the two nametables

.segment "BANK63"

; Rendering is off: fills the pattern tables, palettes and both
; nametables through $2007, and sets up the sprites.
picture_init:
    lda #0
    sta PPUMASK
    sta picture_on
    sta split_armed
    sta picture_frames
    sta scroll_x
    sta scroll_x+1
    jsr load_tiles
    jsr load_palette
    lda #$20
    ldy #0
    jsr fill_nametable
    lda #$24
    ldy #32
    jsr fill_nametable
    jsr init_sprites
    rts

; Runs just after the NMI: the vertical-blank work first, then the frame's
; logic, then the wait for sprite 0's hit and the field's scroll.
picture_frame:
    lda picture_on
    bne @in_vblank
    lda #1
    sta picture_on
    lda nmi_count           ; the first call comes straight from set-up
@wait_vblank:
    cmp nmi_count
    beq @wait_vblank
@in_vblank:
    lda #0
    sta OAMADDR
    lda #>oam_buffer
    sta OAMDMA
    jsr update_status
    bit PPUSTATUS           ; the next scroll write is a first write
    lda #PICTURE_CTRL
    sta PPUCTRL
    lda #0
    sta PPUSCROLL           ; the top bar is not scrolled
    sta PPUSCROLL
    lda #PICTURE_MASK
    sta PPUMASK
    ; The counter reloads on the pre-render line and counts lines 0 on,
    ; so the IRQ comes at the end of line BAR_LINE - 1.
    lda #BAR_LINE
    sta IRQ_LATCH
    sta IRQ_RELOAD
    sta IRQ_ENABLE
    lda #1
    sta split_armed

    jsr read_pad
    jsr move_ship
    jsr move_balls
    jsr build_oam
    inc picture_frames
    inc scroll_x
    bne @scrolled
    lda scroll_x+1
    eor #1
    sta scroll_x+1
@scrolled:
    jsr split_on_sprite_zero
    rts

; Waits for the hit of the previous frame to clear (pre-render line), then
; for this frame's, and scrolls the field from the next line on. Gives up
; after about 65,000 polls each, so a missing hit cannot hang the program.
split_on_sprite_zero:
    ldx #0
    ldy #0
@clear:
    lda PPUSTATUS
    and #$40                ; sprite-0 hit
    beq @wait_hit
    dex
    bne @clear
    dey
    bne @clear
    rts
@wait_hit:
    lda PPUSTATUS
    and #$40
    bne @split
    dex
    bne @wait_hit
    dey
    bne @wait_hit
    rts
@split:
    lda scroll_x+1
    ora #PICTURE_CTRL
    sta PPUCTRL
    lda scroll_x
    sta PPUSCROLL
    rts

; Called by the IRQ handler: the bottom bar, unscrolled, from row BAR_ROW
; of the left nametable. $2006/$2005/$2005/$2006 sets fine X and the
; whole address at once.
picture_irq:
    lda split_armed
    beq @done
    lda #0
    sta split_armed
    bit PPUSTATUS
    lda #0                  ; nametable 0
    sta PPUADDR
    lda #BAR_LINE
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    lda #<((BAR_LINE & $F8) << 2)
    sta PPUADDR
@done:
    rts
