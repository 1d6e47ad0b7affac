; The picture's sprites: the controller, the ship it moves, eight bouncing
; balls and the OAM buffer that the DMA copies every frame.
.include "cart.inc"
.include "picture.inc"

.segment "OAM"
oam_buffer: .res 256

.segment "ZEROPAGE"
step:       .res 1

.segment "BSS"
buttons:    .res 1
ship_x:     .res 1
ship_y:     .res 1
ball_x:     .res BALL_COUNT
ball_y:     .res BALL_COUNT
ball_dx:    .res BALL_COUNT
ball_dy:    .res BALL_COUNT

.segment "BANK63"

; Every OAM entry hidden, sprite 0 on the top bar's line, the ship and the
; balls at their starting places.
init_sprites:
    lda #$FF
    ldx #0
@hide:
    sta oam_buffer,x
    inx
    bne @hide
    lda #MARKER_Y
    sta oam_buffer+0
    lda #SPRITE_MARKER
    sta oam_buffer+1
    lda #$20                ; behind the bar: it only has to hit
    sta oam_buffer+2
    lda #MARKER_X
    sta oam_buffer+3
    lda #120
    sta ship_x
    lda #96
    sta ship_y
    lda #0
    sta buttons
    ldx #0
@ball:
    lda ball_start_x,x
    sta ball_x,x
    lda ball_start_y,x
    sta ball_y,x
    lda ball_start_dx,x
    sta ball_dx,x
    lda ball_start_dy,x
    sta ball_dy,x
    inx
    cpx #BALL_COUNT
    bne @ball
    rts

; A DMC sample fetch that falls on a $4016 read drops one bit of it, so
; the pad is read until two reads in a row agree.
read_pad:
    jsr read_pad_once
@again:
    lda buttons
    pha
    jsr read_pad_once
    pla
    cmp buttons
    bne @again
    rts

; The standard read: strobe, then eight serial reads, A first, into bits
; 0-7 of `buttons`.
read_pad_once:
    lda #1
    sta JOYPAD1
    lda #0
    sta JOYPAD1
    ldx #8
@bit:
    lda JOYPAD1
    lsr a
    ror buttons
    dex
    bne @bit
    rts

; One pixel a frame in each direction held, two with A.
move_ship:
    ldx #1
    lda buttons
    and #PAD_A
    beq @up
    inx
@up:
    lda buttons
    and #PAD_UP
    beq @down
    lda ship_y
    stx step
    sec
    sbc step
    sta ship_y
@down:
    lda buttons
    and #PAD_DOWN
    beq @left
    txa
    clc
    adc ship_y
    sta ship_y
@left:
    lda buttons
    and #PAD_LEFT
    beq @right
    lda ship_x
    stx step
    sec
    sbc step
    sta ship_x
@right:
    lda buttons
    and #PAD_RIGHT
    beq @done
    txa
    clc
    adc ship_x
    sta ship_x
@done:
    rts

; Each ball moves by its speed and turns back at the field's edges.
move_balls:
    ldx #0
@ball:
    lda ball_x,x
    clc
    adc ball_dx,x
    sta ball_x,x
    cmp #8
    bcc @turn_x
    cmp #240
    bcc @move_y
@turn_x:
    lda #0
    sec
    sbc ball_dx,x
    sta ball_dx,x
@move_y:
    lda ball_y,x
    clc
    adc ball_dy,x
    sta ball_y,x
    cmp #40
    bcc @turn_y
    cmp #184
    bcc @next
@turn_y:
    lda #0
    sec
    sbc ball_dy,x
    sta ball_dy,x
@next:
    inx
    cpx #BALL_COUNT
    bne @ball
    rts

; Entries 1-4: the ship's quarters; 5-12: the balls.
build_oam:
    ldx #0
    ldy #4
@quarter:
    lda ship_y
    clc
    adc ship_dy,x
    sta oam_buffer,y
    txa
    clc
    adc #SPRITE_SHIP
    sta oam_buffer+1,y
    lda #0
    sta oam_buffer+2,y
    lda ship_x
    clc
    adc ship_dx,x
    sta oam_buffer+3,y
    iny
    iny
    iny
    iny
    inx
    cpx #4
    bne @quarter
    ldx #0
@ball:
    lda ball_y,x
    sta oam_buffer,y
    lda #SPRITE_BALL
    sta oam_buffer+1,y
    lda ball_palette,x
    sta oam_buffer+2,y
    lda ball_x,x
    sta oam_buffer+3,y
    iny
    iny
    iny
    iny
    inx
    cpx #BALL_COUNT
    bne @ball
    rts

ship_dx:        .byte 0, 8, 0, 8
ship_dy:        .byte 0, 0, 8, 8
ball_start_x:   .byte 20, 60, 100, 140, 180, 220, 40, 200
ball_start_y:   .byte 50, 80, 110, 140, 170, 60, 150, 100
ball_start_dx:  .byte 1, 2, $FF, 3, $FE, 1, $FD, 2
ball_start_dy:  .byte 2, $FF, 1, $FE, 3, $FD, 1, $FF
ball_palette:   .byte 1, 2, 3, 1, 2, 3, 1, 2
