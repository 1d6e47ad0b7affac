; The exercise suite: runs every exercise once, counting failed
; expectations, and the stack-dispatch helper.
.include "cart.inc"

.import exercise_arith, exercise_logic, exercise_moves, exercise_shifts, exercise_stack
.import exercise_calls, exercise_jump_table, exercise_dispatch, exercise_brk, exercise_branches
.import exercise_banks
.export stack_dispatch

.segment "BANK63"

; Runs in PRG mode 0, from the reset and from the main loop.
run_suite:
    lda #STATUS_SUITE
    cmp suite_status
    bcc @in_main            ; the main loop's rounds keep their status
    sta suite_status
@in_main:
    far_jsr exercise_arith
    far_jsr exercise_logic
    far_jsr exercise_moves
    far_jsr exercise_shifts
    far_jsr exercise_stack
    far_jsr exercise_calls
    far_jsr exercise_jump_table
    far_jsr exercise_dispatch
    far_jsr exercise_brk
    far_jsr exercise_branches
    jsr exercise_banks
    inc suite_passes
    rts

; X = code of a failed expectation.
suite_check:
    inc suite_failures
    lda first_failure
    bne @known
    stx first_failure
@known:
    rts

; Stack dispatch: A = index into the table of addresses that follows the
; calling JSR. The call's return address is pulled and never used, so the
; chosen routine returns to the caller's caller.
stack_dispatch:
    asl a
    tay
    iny                     ; the table starts one byte past the return address
    pla
    sta ptr
    pla
    sta ptr+1
    lda (ptr),y
    sta vector
    iny
    lda (ptr),y
    sta vector+1
    kvx_dispatch_terminal
    jmp (vector)
