; Control-flow exercises in fixed bank 62: nested calls, an indirect jump
; through a table and through a page-wrapped vector, a stack-dispatch call,
; BRK, and branches taken and not taken across and within pages.
.include "cart.inc"

.import stack_dispatch
.export exercise_calls, exercise_jump_table, exercise_dispatch, exercise_brk, exercise_branches

.segment "BANK62"

; Three calls deep; each level counts once.
exercise_calls:
    lda #0
    sta counter
    jsr call_level1
    lda counter
    expect 3, $60
    rts
call_level1:
    inc counter
    jsr call_level2
    rts
call_level2:
    inc counter
    jsr call_level3
    rts
call_level3:
    inc counter
    rts

; Runs every handler of a jump table once: each sets its own bit.
exercise_jump_table:
    lda #0
    sta counter
    ldx #0
jump_next:
    txa
    asl a
    tay
    lda jump_table,y
    sta vector
    lda jump_table+1,y
    sta vector+1
    kvx_jump_target handler_a
    kvx_jump_target handler_b
    kvx_jump_target handler_c
    jmp (vector)
jump_back:
    inx
    cpx #3
    bne jump_next
    lda counter
    expect $07, $61
    ; JMP ($03FF) takes its high byte from $0300.
    lda #<wrap_target
    sta wrap_lo
    lda #>wrap_target
    sta wrap_hi
    kvx_jump_target wrap_target
    jmp (wrap_lo)
wrap_target:
    rts

jump_table:
    .word handler_a, handler_b, handler_c
handler_a:
    lda #$01
    bne handler_join
handler_b:
    lda #$02
    bne handler_join
handler_c:
    lda #$04
handler_join:
    ora counter
    sta counter
    jmp jump_back

; A state machine run through the stack-dispatch helper: the call is
; followed by its table, and each state returns to run_state's caller.
exercise_dispatch:
    lda #0
    sta counter
    lda #0
    jsr run_state
    lda #1
    jsr run_state
    lda #2
    jsr run_state
    lda counter
    expect $31, $62
    rts
run_state:
    kvx_dispatch_target state_idle
    kvx_dispatch_target state_walk
    kvx_dispatch_target state_jump
    jsr stack_dispatch
    .word state_idle, state_walk, state_jump
state_idle:
    inc counter
    rts
state_walk:
    lda counter
    ora #$10
    sta counter
    rts
state_jump:
    lda counter
    ora #$20
    sta counter
    rts

; BRK enters the IRQ handler with B set; RTI comes back past the padding.
exercise_brk:
    lda brk_count
    sta temp
    brk
    .byte $00               ; BRK's padding byte
    lda brk_count
    sec
    sbc temp
    expect 1, $63
    rts

; Laid out on a page of its own so that the branches' targets fall where
; the assertions say: one taken forward into the next page, one taken
; within a page, one not taken, one taken back into the previous page.
.segment "BANK62PAGE"
exercise_branches:
    ldx #0
    jmp branch_forward
    .repeat $F0 - 5
    .byte $EA
    .endrepeat
branch_back:
    .assert branch_back - exercise_branches = $F0, error, "branch layout"
    inx
    jmp branch_done
branch_forward:
    lda #1
    kvx_no_fallthrough
    bne branch_next_page    ; always taken: A is not zero
    .repeat $104 - $F8
    .byte $EA
    .endrepeat
branch_next_page:
    .assert branch_next_page - exercise_branches = $104, error, "branch layout"
    lda #0
    bne branch_wrong        ; not taken
    beq branch_same_page    ; taken within the page
    .byte $EA, $EA
branch_same_page:
    cpx #0
    beq branch_back         ; taken, back into the previous page
branch_wrong:
    ldx #$64
    jmp suite_check
branch_done:
    rts
