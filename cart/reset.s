; Fixed bank 63: reset entry and the interrupt vectors.
.segment "BANK63"

.export reset, nmi, irq

reset:
    sei                 ; the console powers on with I set; keep it so
    cld
    ldx #$FF
    txs
idle:
    jmp idle

nmi:
    rti

irq:
    rti

.segment "VECTORS"
    .word nmi
    .word reset
    .word irq
