; CPU exercises in fixed bank 62: loads, stores, arithmetic, logic,
; shifts, increments, transfers, flags and the stack. Each checks its
; result with `expect`, which counts a difference in suite_failures.
.include "cart.inc"

.segment "BANK62"

.export exercise_arith, exercise_logic, exercise_moves, exercise_shifts, exercise_stack

; ADC and SBC in every mode the program uses, and ANC.
exercise_arith:
    clc
    lda #$10
    adc #$25
    expect $35, $01
    sta temp
    sec
    sbc #$05
    expect $30, $02
    clc
    adc temp
    expect $65, $03
    sec
    sbc temp
    expect $30, $04
    sta table_buffer
    clc
    adc table_buffer
    sec
    sbc table_buffer
    expect $30, $05
    ldx #2
    ldy #3
    lda #1
    sta table_buffer+2
    sta table_buffer+3
    clc
    lda #4
    adc table_buffer,x
    adc table_buffer,y
    sec
    sbc table_buffer,x
    sbc table_buffer,y
    expect 4, $06
    lda #<table_buffer
    sta ptr
    lda #>table_buffer
    sta ptr+1
    ldy #2
    clc
    lda #7
    adc (ptr),y
    sec
    sbc (ptr),y
    expect 7, $07
    lda #$F0
    anc_2b $80              ; A = $80 and C = its bit 7
    bcs @anc_ok
    ldx #$08
    jsr suite_check
@anc_ok:
    rts

; ORA, AND, EOR, BIT and the compares.
exercise_logic:
    lda #<table_buffer
    sta ptr
    lda #>table_buffer
    sta ptr+1
    lda #$0F
    sta temp
    sta temp+1
    lda #$F0
    sta table_buffer
    sta table_buffer+1
    lda #$01
    ora #$02
    ora temp
    ora table_buffer
    expect $FF, $10
    ldx #1
    ldy #1
    lda #0
    ora table_buffer,x
    ora table_buffer,y
    ora temp,x              ; temp+1
    ldy #0
    ora (ptr),y             ; ptr still names table_buffer
    and #$3C
    and temp
    expect $0C, $11
    lda #$FF
    and table_buffer
    and table_buffer,x
    ldx #0
    and temp,x
    expect $00, $12
    lda #$AA
    eor #$FF
    eor temp
    expect $5A, $13
    ldx #1
    eor table_buffer,x
    eor (ptr),y
    expect $5A, $14
    bit temp                ; $0F: N and V clear, Z from $5A AND $0F
    bmi @bit_bad
    beq @bit_bad
    bit table_buffer        ; $F0: N set
    bpl @bit_bad
    lda #$30
    cmp #$30
    bne @bit_bad
    cmp temp                ; $30 >= $0F: C set
    bcc @bit_bad
    cmp table_buffer        ; $30 < $F0: C clear
    bcs @bit_bad
    cmp table_buffer,x
    beq @bit_bad
    ldy #1
    cmp table_buffer,y
    cmp (ptr),y
    ldx #$0F
    cpx #$0F
    bne @bit_bad
    cpx temp
    bne @bit_bad
    ldy #$F0
    cpy #$F0
    bne @bit_bad
    cpy table_buffer
    bne @bit_bad
    ldy #$0F
    cpy temp
    bne @bit_bad
    rts
@bit_bad:
    ldx #$15
    jmp suite_check

; Loads, stores and transfers in every mode.
exercise_moves:
    ldx #0
    ldy #0
    lda #$11
    sta temp
    stx temp+1
    sty counter
    lda temp
    ldx temp
    ldy temp
    sta table_buffer
    stx table_buffer+1
    sty table_buffer+2
    lda table_buffer
    ldx table_buffer+1
    ldy table_buffer+2
    expect $11, $20
    ldx #4
    ldy #5
    lda #$22
    sta table_buffer,x
    sta table_buffer,y
    sta temp-4,x            ; temp
    lda table_buffer,x
    lda table_buffer,y
    ldx table_buffer,y      ; X = $22
    ldx #4
    ldy table_buffer,x      ; Y = $22
    tya
    expect $22, $21
    ldx #1
    ldy #1
    lda #$33
    sta temp,x              ; temp+1
    lda temp,x
    ldy temp,x
    sty temp-1,x            ; temp
    ldy #1
    ldx temp,y              ; temp+1
    stx temp,y
    txa
    expect $33, $22
    lda #<table_buffer
    sta ptr
    lda #>table_buffer
    sta ptr+1
    ldy #6
    lda #$44
    sta (ptr),y
    lda #0
    lda (ptr),y
    expect $44, $23
    ; transfers
    lda #$55
    tax
    tay
    lda #0
    txa
    tya
    expect $55, $24
    ldx #3
    ldy #3
    inx
    iny
    dex
    dey
    dex
    dey
    txa
    expect 2, $25
    tya
    expect 2, $26
    nop
    rts

; Shifts, rotates, increments and decrements, and SLO.
exercise_shifts:
    lda #$81
    asl a                   ; $02, C set
    rol a                   ; $05
    lsr a                   ; $02, C set
    ror a                   ; $81
    expect $81, $30
    lda #$40
    sta temp
    asl temp                ; $80
    rol temp                ; $00, C set
    rol temp                ; $01
    lsr temp                ; $00, C set
    ror temp                ; $80
    lda temp
    expect $80, $31
    ldx #1
    lda #$02
    sta temp,x
    clc
    rol temp,x              ; $04
    ror temp,x              ; $02
    dec temp,x              ; $01
    lda temp+1
    expect $01, $32
    lda #$10
    sta table_buffer
    sta table_buffer+1
    lsr table_buffer        ; $08
    ror table_buffer        ; $04
    dec table_buffer        ; $03
    inc table_buffer        ; $04
    inc table_buffer
    lda table_buffer
    expect $05, $33
    asl table_buffer,x      ; table_buffer+1: $20
    rol table_buffer,x      ; $40
    lsr table_buffer,x      ; $20
    dec table_buffer,x      ; $1F
    inc table_buffer,x      ; $20
    inc table_buffer,x
    lda table_buffer+1
    expect $21, $34
    lda #3
    sta counter
    dec counter
    inc counter
    inc counter             ; 4
    lda #$40
    sta temp
    lda #$01
    slo temp                ; temp = $80, A = $01 OR $80
    expect $81, $35
    rts

; Pushes, pulls, the stack pointer and the flags.
exercise_stack:
    tsx
    stx temp
    lda #$5A
    pha
    lda #0
    pla
    expect $5A, $40
    sec
    php
    clc
    plp                     ; C comes back
    bcc @stack_bad
    php                     ; the suite runs with I as it was given
    cli
    sei
    plp
    cld
    tsx
    cpx temp
    bne @stack_bad
    ldx temp
    txs
    rts
@stack_bad:
    ldx #$41
    jmp suite_check
