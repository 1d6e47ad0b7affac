; Variables of the test cartridge.
.include "cart.inc"

.segment "ZEROPAGE"
ptr:        .res 2          ; a pointer for (ptr),Y
vector:     .res 2          ; target of the jump-table dispatch
temp:       .res 2
counter:    .res 1

.segment "BSS"
nmi_count:      .res 1
irq_count:      .res 1
brk_count:      .res 1
irq_wait:       .res 1      ; set while reset waits for the frame IRQ
frame_count:    .res 1
suite_status:   .res 1      ; the last check point reached (STATUS_*)
suite_failures: .res 1      ; number of failed expectations
suite_passes:   .res 1      ; completed suite rounds
first_failure:  .res 1      ; code of the first failed expectation
table_buffer:   .res 16

; The 6502 reads JMP ($03FF)'s high byte from $0300, not $0400: this page
; holds a vector split across that wrap.
.segment "VECPAGE"
wrap_hi:    .res $FF
wrap_lo:    .res 1


