// SDL failures as the program's UTF-16 messages.
#pragma once

// Writes "<text>: <SDL's last error>" into the buffer, with `fallback` in
// place of an empty SDL error. SDL's text is kept to at most 255 UTF-16
// units; the whole is cut to the buffer, whose last unit is always 0.
// Nothing happens for a null buffer or a length of 0 or less.
void FormatSdlError(wchar_t* message, int message_length, const wchar_t* text, const wchar_t* fallback);
