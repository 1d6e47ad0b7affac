; Code in the switchable banks, and the routine in fixed bank 63 that maps
; and calls it: bank 1 at $8000 and bank 2 at $A000 in PRG mode 0, bank 3
; in both windows at once, bank 4 at $C000 in PRG mode 1, and banks 1 and
; 5 with the same entry point at $8000.
.include "cart.inc"

.export exercise_banks

.segment "BANK01"
bank1_id:                   ; first in the bank: $8000, as bank5_id
    lda #$01
    rts
lower_routine:
    lda #$A1
    sta table_buffer+8
    far_jsr call_level_fixed
    rts

.segment "BANK05"
bank5_id:
    lda #$05
    rts

.segment "BANK02"
upper_routine:
    lda table_buffer+9
    clc
    adc #$A2
    sta table_buffer+9
    rts

.segment "BANK03LO"
split_lower_routine:
    lda #$30
    sta table_buffer+10
    far_jsr split_upper_routine
    rts

.segment "BANK03HI"
split_upper_routine:
    inc table_buffer+10
    rts

.segment "BANK04"
mode1_routine:
    lda #$40
    sta table_buffer+11
    far_jsr upper_routine   ; bank 2 stays at $A000 in either mode
    rts

.segment "BANK62"
; Called from bank 1 across windows.
call_level_fixed:
    inc table_buffer+8
    rts

.segment "BANK63"
exercise_banks:
    lda #0
    sta table_buffer+9
    lda #1
    jsr select_lower_bank
    far_jsr lower_routine
    lda table_buffer+8
    expect $A2, $70
    lda #2
    jsr select_upper_bank
    far_jsr upper_routine
    lda table_buffer+9
    expect $A2, $71
    ; One call, two possible banks at $8000.
    jsr bank_id_call
    expect $01, $72
    lda #5
    jsr select_lower_bank
    jsr bank_id_call
    expect $05, $73
    ; Bank 3 in both windows.
    lda #3
    jsr select_lower_bank
    lda #3
    jsr select_upper_bank
    far_jsr split_lower_routine
    lda table_buffer+10
    expect $31, $74
    lda #2
    jsr select_upper_bank
    ; PRG mode 1: bank 4 at $C000, bank 62 at $8000.
    lda #4
    jsr select_prg_mode_1
    far_jsr mode1_routine
    jsr select_prg_mode_0
    lda table_buffer+11
    expect $40, $75
    lda table_buffer+9
    expect $44, $76
    rts

bank_id_call:
    kvx_far bank1_id
    kvx_far bank5_id
    jsr bank1_id
    rts
