; iNES header of the test cartridge: mapper 4 (MMC3), 512 KiB PRG-ROM,
; no CHR-ROM (the board has 8 KiB of CHR-RAM), no battery, no trainer.
.segment "HEADER"
    .byte "NES", $1A
    .byte $20           ; 32 x 16 KiB of PRG-ROM
    .byte $00           ; CHR-RAM
    .byte $40           ; mapper 4 low nibble, all flags clear
    .byte $00           ; mapper high nibble 0, plain iNES
    .byte 0, 0, 0, 0, 0, 0, 0, 0
