; Fixed bank 63: reset, the main loop and the interrupt handlers.
.include "cart.inc"

.segment "BANK63"

.export reset, nmi, irq

reset:
    sei                     ; the console powers on with I set; keep it so
    cld
    ldx #$FF
    txs
    lda #STATUS_RESET
    sta suite_status
    lda #0
    sta PPUCTRL             ; no NMI until the picture is ready
    sta PPUMASK
    jsr mapper_init         ; every MMC3 register known, IRQ acknowledged

    jsr run_suite           ; the CPU exercises need no picture

    ; Wait for the APU's frame IRQ, on by default after power-on: its
    ; handler ends the wait. A reset writes $4017's last value ($40 below)
    ; again, so frame IRQs stay off then, and the wait gives up after over
    ; 30,900 cycles (a frame sequence takes 29,830).
    lda #STATUS_IRQ_WAIT
    sta suite_status
.ifdef KVX_JAM
    ; JAM stops the CPU until an interrupt, in the core (a 2A03 stays
    ; stopped until reset); the handler steps past it.
    lda #1
    sta irq_wait
    cli
    jam
    sei
.else
    ldy #12
    sty irq_wait
    cli
@wait:
    lda irq_wait
    beq @released
    dex
    bne @wait
    dey
    bne @wait
@released:
    sei
.endif
    lda #$40
    sta APUFRAME            ; no more frame IRQs

    ; The picture unit needs two vertical blanks to warm up.
    lda #STATUS_WARM_UP
    sta suite_status
    bit PPUSTATUS
@vblank1:
    bit PPUSTATUS
    bpl @vblank1
@vblank2:
    bit PPUSTATUS
    bpl @vblank2

    jsr picture_init
    jsr sound_init
    lda #STATUS_MAIN
    sta suite_status
    lda #$80
    sta PPUCTRL             ; NMI at every vertical blank
    cli                     ; the MMC3 scanline IRQ may come too

main_loop:
    jsr picture_frame
    jsr sound_frame
    jsr run_suite
    inc frame_count
    lda nmi_count
@wait:
    cmp nmi_count           ; the NMI handler counts frames
    beq @wait
    jmp main_loop

; NMI: counts the frame, and ends the wait for an interrupt.
nmi:
    pha
    txa
    pha
    tya
    pha
    inc nmi_count
    jsr end_irq_wait
    pla
    tay
    pla
    tax
    pla
    rti

; IRQ and BRK share the vector; the status byte that was pushed tells them
; apart by its B bit.
irq:
    pha
    txa
    pha
    tya
    pha
    tsx
    lda $0104,x             ; the pushed status (above Y, X and A)
    and #$10
    bne @brk
    lda APUSTATUS           ; acknowledges the frame IRQ
    sta IRQ_DISABLE         ; acknowledges the MMC3 IRQ
    inc irq_count
    jsr picture_irq         ; the scanline IRQ's scroll change
    jsr end_irq_wait
    jmp @done
@brk:
    inc brk_count
@done:
    pla
    tay
    pla
    tax
    pla
    rti

; Called from an interrupt handler that pushed A, X and Y: ends the wait
; for an interrupt. In the JAM build the pushed return address names the
; JAM; step it past.
end_irq_wait:
    lda irq_wait
    beq @out
    lda #0
    sta irq_wait
.ifdef KVX_JAM
    tsx
    inc $0107,x             ; return PCL, above this call's return and Y, X, A, P
    bne @out
    inc $0108,x
.endif
@out:
    rts

.segment "VECTORS"
    .word nmi
    .word reset
    .word irq
