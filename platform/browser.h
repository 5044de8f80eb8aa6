// The embedded browser control: copies of a template, navigation, standard
// commands and the hand-over of new-window requests.
#pragma once

#include <cstdint>
#include <string_view>

#include "window_definition.h"

// Names one browser control: its window and its element.
struct BrowserRef {
    std::uint32_t window = 0;
    std::uint32_t element = 0;
};

// A new browser of the template's kind and stored properties, placed where the
// template sits and bound to the template's handlers.
void CopyControl(ElementId browserTemplate, BrowserRef& copy);

// What Navigate makes of a text, known before a browser is asked.
enum class AddressKind {
    Page,       // an address or an existing file; the empty text is about:blank
    NoAddress,  // neither: the browser shows a blank page
    Refused,    // a debug address of the engine that crashes, hangs or ends the
                // browser on purpose: no browser ever loads it
};
AddressKind KindOfAddress(std::string_view text);

// Loads the text in the browser; a refused address leaves it as it was.
void Navigate(BrowserRef browser, std::string_view address);
void GoBack(BrowserRef browser);
void GoForward(BrowserRef browser);
void StopLoading(BrowserRef browser);
void Reload(BrowserRef browser);
void GoHome(BrowserRef browser);

// The standard commands of the browser control, each with its own dialog.
enum : int { kSaveAs = 4, kPrint = 6, kPrintPreview = 7, kPageSetup = 8 };
void ExecBrowserCommand(BrowserRef browser, int command);

// Ends the browser and its page; the reference names nothing afterwards.
void DestroyBrowser(BrowserRef browser);

// The never-navigated browser takes over the new-window request of that number.
void BrowserMethod2(BrowserRef browser, int request);
