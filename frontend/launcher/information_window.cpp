/*
 * Shows one read-only text window at a time, used for the welcome guide and the about text.
 * ShowInformationWindow allocates an InformationWindowData holding the text and the owner and
 * passes it as the creation parameter. WM_CREATE stores that data in the window's user data and
 * builds the edit control and Close button, and WM_SIZE lays them out. The window closes on Close,
 * Escape or the close box; WM_DESTROY then returns the foreground to the owner, frees the data and
 * clears InformationWindow, the global that stops a second window from opening.
 */
#include "launcher/information_window.h"

#include <new>

#include "launcher/globals.h"
#include "launcher/tool_window_parts.h"

// Shown in a multiline edit control, so lines are separated by CR LF.
const wchar_t WelcomeGuideText[] =
    L"Welcome to Korvex (NES) Static Recomp 1.2.0\r\n"
    L"\r\n"
    L"Frontend shortcuts\r\n"
    L"Escape - Switch between the game and Launcher\r\n"
    L"F1 - Welcome and shortcut guide\r\n"
    L"F2 - Save snapshot\r\n"
    L"F3 - Load snapshot\r\n"
    L"F4 - Settings\r\n"
    L"F5 - Controls\r\n"
    L"F6 - Audio settings\r\n"
    L"F7 - Run the selected ROM\r\n"
    L"F8 - Capture the complete game window\r\n"
    L"\r\n"
    L"ROM title: Korvex\r\n"
    L"Region: USA\r\n"
    L"File type: .nes\r\n"
    L"Place the ROM in the Rom folder or select Browse ROM.";

const wchar_t AboutText[] =
    L"F1 - Welcome and shortcut guide\r\n"
    L"\r\n"
    L"Korvex NES Static Recompilation\r\n"
    L"\r\n"
    L"Title: Korvex\r\n"
    L"Region: USA\r\n"
    L"File type: .nes";

namespace {

constexpr wchar_t kClassName[] = L"KVXInformationWindow";
constexpr int kCloseId = 1;
constexpr int kMargin = 16;
constexpr int kCloseWidth = 100;
constexpr int kCloseHeight = 32;

// Gives null before WM_CREATE stores the pointer and after WM_DESTROY clears it, which is why the
// handlers test the result.
InformationWindowData* DataOf(HWND window) {
    return reinterpret_cast<InformationWindowData*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Raise(HWND window) {
    ShowWindow(window, SW_SHOWNORMAL);
    BringWindowToTop(window);
    SetForegroundWindow(window);
}

void RegisterInformationClass() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = InformationWindowProc;
    window_class.hInstance = AppInstance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kClassName;
    RegisterClassW(&window_class);  // fails harmlessly once the class exists
}

LRESULT OnCreate(HWND window, const CREATESTRUCTW* create) {
    auto* data = static_cast<InformationWindowData*>(create->lpCreateParams);
    // Stored before the children are created, so any later message reaching the procedure finds
    // the data.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    // No horizontal scrolling: long lines wrap at the control's width.
    data->TextControl = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", data->Text,
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE, kMargin,
        kMargin, 10, 10, window, nullptr, AppInstance, nullptr);
    // The button's menu parameter carries its control ID, which WM_COMMAND reports as kCloseId.
    data->CloseButton = CreateWindowExW(0, L"BUTTON", L"&Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                        0, 0, kCloseWidth, kCloseHeight, window,
                                        reinterpret_cast<HMENU>(INT_PTR(kCloseId)), AppInstance, nullptr);
    const WPARAM font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    // A control that failed to be created is skipped.
    for (HWND control : {data->TextControl, data->CloseButton})
        if (control) SendMessageW(control, WM_SETFONT, font, TRUE);
    SetFocus(data->CloseButton);
    // The focus change is also reported to accessibility clients.
    NotifyWinEvent(EVENT_OBJECT_FOCUS, data->CloseButton, OBJID_CLIENT, CHILDID_SELF);
    return 0;
}

void OnSize(HWND window, const InformationWindowData* data) {
    RECT client{};
    GetClientRect(window, &client);
    // Each size is kept at 1 pixel or more, since a minimised window reports 0 by 0.
    const int width = client.right - client.left > 1 ? client.right - client.left : 1;
    const int height = client.bottom - client.top > 1 ? client.bottom - client.top : 1;
    const int text_width = width - 2 * kMargin > 1 ? width - 2 * kMargin : 1;
    // For a 604 by 521 client area: the text is 572 by 449 at 16,16 and ends at 465, and the
    // button sits at 252,477.
    const int text_height = height - 72 > 1 ? height - 72 : 1;
    MoveWindow(data->TextControl, kMargin, kMargin, text_width, text_height, TRUE);
    const int close_x = (width - kCloseWidth) / 2 > 0 ? (width - kCloseWidth) / 2 : 0;
    const int close_y = height - 44 > 0 ? height - 44 : 0;
    MoveWindow(data->CloseButton, close_x, close_y, kCloseWidth, kCloseHeight, TRUE);
}

}  // namespace

void ShowInformationWindow(HWND owner, const wchar_t* title, const wchar_t* text, int width, int height) {
    if (InformationWindow) {
        Raise(InformationWindow);
        return;
    }
    RegisterInformationClass();
    // The data lives until WM_DESTROY deletes it; if allocation fails, no window opens.
    auto* data = new (std::nothrow) InformationWindowData{nullptr, nullptr, owner, text};
    if (!data) return;
    const POINT place = ToolWindowPlace(owner, width, height);
    InformationWindow = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME, kClassName, title,
                                        WS_VISIBLE | WS_CAPTION | WS_SYSMENU, place.x, place.y, width, height, owner,
                                        nullptr, AppInstance, data);
    if (!InformationWindow) {
        delete data;
        return;
    }
    Raise(InformationWindow);
}

void ShowWelcome(HWND owner) {
    // The open window is destroyed first, because ShowInformationWindow would only raise it with
    // its old text; its WM_DESTROY clears InformationWindow.
    if (InformationWindow) DestroyWindow(InformationWindow);
    ShowInformationWindow(owner, L"Welcome to Korvex (NES)", WelcomeGuideText, 620, 560);
}

LRESULT CALLBACK InformationWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lparam));
    case WM_SIZE:
        // A WM_SIZE that arrives before the data is stored goes to the default handler.
        if (const InformationWindowData* data = DataOf(window)) {
            OnSize(window, data);
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wparam) == kCloseId) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (InformationWindowData* data = DataOf(window)) {
            // The owner is checked because it may already be gone when this window is destroyed.
            if (IsWindow(data->Owner)) SetForegroundWindow(data->Owner);
            // The user data is cleared before the delete, so a later message cannot reach the
            // freed data through DataOf.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete data;
            InformationWindow = nullptr;
            return 0;
        }
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
