; The picture: set-up at start and the work of every frame.
.include "cart.inc"

.segment "BANK63"

picture_init:
    rts

picture_frame:
    rts
