; MMC3 set-up and bank switching. All of it lives in fixed bank 63, which
; no bank switch can take away.
.include "cart.inc"

.segment "BANK63"

; Writes every register once so that each is known: CHR pages, the two PRG
; banks (R6 = 1 at $8000, R7 = 2 at $A000, PRG mode 0), mirroring, PRG-RAM
; protect and the scanline IRQ (disabled, which also acknowledges it).
mapper_init:
    ldx #0
@next:
    stx BANK_SELECT
    lda mapper_banks,x
    sta BANK_DATA
    inx
    cpx #8
    bne @next
    lda #0
    sta MIRRORING           ; vertical
    lda #$80
    sta PRG_RAM             ; the board has none; the register still counts
    lda #$F0
    sta IRQ_LATCH
    sta IRQ_RELOAD
    sta IRQ_DISABLE
    lda #6                  ; leave R6 selected, PRG mode 0
    sta BANK_SELECT
    rts

mapper_banks:
    .byte 0, 2, 4, 5, 6, 7  ; CHR: two 2 KiB and four 1 KiB pages
    .byte 1, 2              ; PRG: R6, R7

; A = bank for $8000-$9FFF (PRG mode 0).
select_lower_bank:
    ldx #6
    stx BANK_SELECT
    sta BANK_DATA
    rts

; A = bank for $A000-$BFFF.
select_upper_bank:
    ldx #7
    stx BANK_SELECT
    sta BANK_DATA
    ldx #6
    stx BANK_SELECT
    rts

; A = bank for $C000-$DFFF; $8000-$9FFF becomes bank 62.
select_prg_mode_1:
    ldx #PRG_MODE_1 | 6
    stx BANK_SELECT
    sta BANK_DATA
    rts

; Back to PRG mode 0 with bank 1 at $8000, so bank 62 is at $C000 again.
select_prg_mode_0:
    ldx #6
    stx BANK_SELECT
    lda #1
    sta BANK_DATA
    rts
