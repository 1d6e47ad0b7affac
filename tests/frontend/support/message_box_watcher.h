// Catches the message boxes (and other dialogs) the code under test opens on
// this thread, records their caption and text, and closes each at once, so
// a modal box never blocks a test.
#pragma once

#include <string>
#include <vector>

struct SeenBox {
    std::wstring Caption;
    std::wstring Text;
};

class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    const std::vector<SeenBox>& Boxes() const;
};
