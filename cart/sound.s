; The sound: set-up at start and the work of every frame.
.include "cart.inc"

.segment "BANK63"

sound_init:
    rts

sound_frame:
    rts
