/*
 * Edits text in whole characters: positions are found by walking from the start with
 * cp::CharLength, because a byte in the middle does not show which character it belongs to. Cursor
 * moves end in Place, which takes the anchor along unless the selection is being extended.
 * Deletions end in EraseSelection, so Backspace and Delete first stretch the selection over one
 * character.
 */
#include "w32/ui/edit_text.h"

#include "w32/sys/codepage.h"

namespace w32::ui {

// Fits text into room bytes without splitting a double-byte character.
static std::string FitBytes(const std::string& text, size_t room) {
    size_t i = 0;
    while (i < text.size()) {
        size_t n = cp::CharLength(text, i);
        if (i + n > room) break;
        i += n;
    }
    return text.substr(0, i);
}

size_t EditText::Boundary(size_t i) const {
    if (i >= text_.size()) return text_.size();
    size_t b = 0;
    // Stops at the character that would end past i: with a two-byte character at 0, an i of 1
    // gives 0 and an i of 2 gives 2.
    while (b < text_.size()) {
        size_t n = cp::CharLength(text_, b);
        if (b + n > i) break;
        b += n;
    }
    return b;
}

size_t EditText::Prev(size_t i) const {
    size_t b = 0, last = 0;
    while (b < i && b < text_.size()) {
        last = b;
        b += cp::CharLength(text_, b);
    }
    return last;
}

size_t EditText::Next(size_t i) const {
    return i >= text_.size() ? text_.size() : i + cp::CharLength(text_, i);
}

void EditText::Place(size_t pos, bool extend) {
    caret_ = pos;
    if (!extend) anchor_ = pos;
}

void EditText::SetText(const std::string& text) {
    text_ = FitBytes(text, limit_);
    caret_ = anchor_ = text_.size();
}

void EditText::Select(size_t start, size_t end) {
    anchor_ = Boundary(start);
    caret_ = Boundary(end);
}

void EditText::MoveLeft(bool extend) {
    // A plain move out of a selection lands on its edge and steps over no character.
    if (!extend && caret_ != anchor_) return Place(SelStart(), false);
    Place(Prev(caret_), extend);
}

void EditText::MoveRight(bool extend) {
    if (!extend && caret_ != anchor_) return Place(SelEnd(), false);
    Place(Next(caret_), extend);
}

void EditText::Home(bool extend) { Place(0, extend); }
void EditText::End(bool extend) { Place(text_.size(), extend); }

bool EditText::EraseSelection() {
    if (caret_ == anchor_) return false;
    size_t s = SelStart();
    text_.erase(s, SelEnd() - s);
    caret_ = anchor_ = s;
    return true;
}

bool EditText::Insert(const std::string& text) {
    // Erasing first turns the selected bytes into room for the new text.
    bool erased = EraseSelection();
    // SetLimit can put the limit below the current length, where the subtraction would wrap.
    size_t room = limit_ > text_.size() ? limit_ - text_.size() : 0;
    std::string fit = FitBytes(text, room);
    if (fit.empty()) return erased;
    text_.insert(caret_, fit);
    caret_ = anchor_ = caret_ + fit.size();
    return true;
}

bool EditText::Backspace() {
    if (EraseSelection()) return true;
    if (caret_ == 0) return false;
    anchor_ = Prev(caret_);
    return EraseSelection();
}

bool EditText::Delete() {
    if (EraseSelection()) return true;
    if (caret_ >= text_.size()) return false;
    anchor_ = Next(caret_);
    return EraseSelection();
}

}  // namespace w32::ui
