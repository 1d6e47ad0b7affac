; The tune's notes, its steps and the DMC wave.
.include "cart.inc"
.include "sound.inc"


; Notes by number (0 rests); each a pulse timer period, which the triangle
; plays an octave lower.
N_C4 = 1
N_E4 = 2
N_F4 = 3
N_G4 = 4
N_A4 = 5
N_B4 = 6
N_C5 = 7
N_D5 = 8
N_E5 = 9
N_F5 = 10
N_G5 = 11
N_A5 = 12

; Noise codes (set_noise).
HAT   = NOISE_HIT | 3
KICK  = NOISE_HIT | 10
BUZZ  = NOISE_SHORT | 4

.segment "BANK63"

note_lo:    .byte <0, <427, <338, <319, <284, <253, <225, <213, <189, <169, <159, <142, <126
note_hi:    .byte >0, >427, >338, >319, >284, >253, >225, >213, >189, >169, >159, >142, >126

; $4000 / $4004: pulse 1 duty 1/2, volume 8; pulse 2 duty 1/4, volume 6;
; both with the length counter held and constant volume.
pulse_control:
    .byte $B8, 0, 0, 0, $76

;                solos: pulse 1, pulse 2, triangle, noise, DMC | the tune
tune_pulse1:
    .byte N_A4, 0, 0, 0, 0,         N_C5, N_E5, N_G5, N_E5, N_F5, N_A5, N_G5, N_D5
tune_pulse2:
    .byte 0, N_G5, 0, 0, 0,         N_E4, N_G4, N_C5, N_G4, N_A4, N_C5, N_B4, N_G4
tune_triangle:
    .byte 0, 0, N_A4, 0, 0,         N_C4, N_C4, N_C4, N_C4, N_F4, N_F4, N_G4, N_G4
tune_noise:
    .byte 0, 0, 0, BUZZ, 0,         KICK, HAT, KICK, HAT, KICK, HAT, KICK, HAT
tune_dmc:
    .byte 0, 0, 0, 0, DMC_LOOP,     0, 0, 0, 0, DMC_HIT, 0, 0, 0
.assert * - tune_dmc = STEP_COUNT, error, "every tune table has STEP_COUNT steps"

; A triangle wave for the DMC: 36 rising bits and 36 falling (nine bytes,
; bit 0 first), nine times over, so that a looping sample repeats whole
; periods. At a bit every 54 cycles one period lasts 3888 cycles (460.3 Hz).
.segment "DMCSAMPLE"
dmc_wave:
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
    .byte $FF, $FF, $FF, $FF, $0F, $00, $00, $00, $00
.assert * - dmc_wave = DMC_WAVE_BYTES, error, "the DMC length register counts 16 bytes plus one"
