; The cartridge's music: a looping tune of 13 steps of 16 frames each, one
; step started by every 16th sound_frame. The first five steps let each
; channel sound alone (pulse 1, pulse 2, triangle, noise, DMC) so that each
; can be heard at its own pitch; the other eight play the tune on the four
; tone channels with a DMC hit at its fifth step.
.include "cart.inc"
.include "sound.inc"

.segment "BSS"
sound_next:     .res 1      ; the step that the next start plays (the sound test follows it)
sound_wait:     .res 1      ; frames left before the next start
sound_saved_x:  .res 1

.segment "BANK63"

sound_init:
    lda #$0F
    sta APUSTATUS           ; pulses, triangle and noise on; DMC off
    lda #$08                ; sweeps off; negate, so no period is muted
    sta SQ1_SWEEP
    sta SQ2_SWEEP
    lda #0
    jsr set_triangle        ; all channels quiet
    lda #0
    jsr set_noise
    ldx #0
    stx sound_next
    ldy #0
    lda #0
    jsr set_pulse
    ldy #4
    lda #0
    jsr set_pulse
    lda #1
    sta sound_wait          ; the first step starts at the first frame
    rts

sound_frame:
    dec sound_wait
    bne @done
    lda #STEP_FRAMES
    sta sound_wait
    ldx sound_next
    jsr play_step
    inx
    cpx #STEP_COUNT
    bcc @store
    ldx #0
@store:
    stx sound_next
@done:
    rts

; Starts step X on every channel; X is kept.
play_step:
    lda tune_pulse1,x
    ldy #0
    jsr set_pulse
    lda tune_pulse2,x
    ldy #4
    jsr set_pulse
    lda tune_triangle,x
    jsr set_triangle
    lda tune_noise,x
    jsr set_noise
    lda tune_dmc,x
    jmp set_dmc

; Pulse channel Y ($4000 + Y) plays note A, or rests for note 0. X is kept.
set_pulse:
    stx sound_saved_x
    tax
    beq @rest
    lda pulse_control,y
    sta SQ1_VOL,y
    lda note_lo,x
    sta SQ1_LO,y
    lda note_hi,x
    ora #LENGTH_LONG
    sta SQ1_HI,y            ; restarts the duty sequence
    ldx sound_saved_x
    rts
@rest:
    lda pulse_control,y
    and #$F0                ; volume 0
    sta SQ1_VOL,y
    ldx sound_saved_x
    rts

; The triangle plays note A an octave below the pulses, or rests for 0.
set_triangle:
    stx sound_saved_x
    tax
    beq @rest
    lda #$FF                ; reload held: sounds until the next step
    sta TRI_LINEAR
    lda note_lo,x
    sta TRI_LO
    lda note_hi,x
    ora #LENGTH_LONG
    sta TRI_HI
    ldx sound_saved_x
    rts
@rest:
    lda #$80                ; reloads 0: the sequence stops
    sta TRI_LINEAR
    ldx sound_saved_x
    rts

; Noise code A: bit 7 short mode, bit 6 a decaying hit (else a steady
; tone), bits 3-0 the period index; 0 rests.
set_noise:
    cmp #0
    beq @rest
    sta NOISE_PERIOD        ; bits 6-4 mean nothing there
    and #NOISE_HIT
    beq @steady
    lda #$02                ; envelope decay, one level every 3 quarter frames
    jmp @start
@steady:
    lda #$38                ; constant volume 8, length held
@start:
    sta NOISE_VOL
    lda #LENGTH_LONG
    sta NOISE_LENGTH        ; restarts the envelope
    rts
@rest:
    lda #$30
    sta NOISE_VOL
    rts

; DMC code A: DMC_LOOP plays the wave until the next step, DMC_HIT plays
; it once; 0 stops it.
set_dmc:
    cmp #0
    beq @stop
    cmp #DMC_LOOP
    bne @hit
    lda #$4F                ; loop, fastest rate: a bit every 54 cycles
    jmp @start
@hit:
    lda #$0F
@start:
    sta DMC_FREQ
    lda #$20
    sta DMC_RAW             ; the wave then runs between 32 and 104
    lda #<((dmc_wave - $C000) >> 6)
    sta DMC_START
    lda #(DMC_WAVE_BYTES - 1) / 16
    sta DMC_LEN
    lda #$1F
    sta APUSTATUS
    rts
@stop:
    lda #$0F
    sta APUSTATUS
    rts
