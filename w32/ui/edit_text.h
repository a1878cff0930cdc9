// The text of an edit control: Shift-JIS bytes with a caret and a selection anchor that always
// sit on character boundaries, and a limit in bytes. Pure logic, no window calls.
#pragma once

#include <cstddef>
#include <string>

namespace w32::ui {

class EditText {
public:
    const std::string& Text() const { return text_; }
    size_t Caret() const { return caret_; }
    size_t Anchor() const { return anchor_; }
    size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    size_t Limit() const { return limit_; }
    void SetLimit(size_t bytes) { limit_ = bytes ? bytes : kNoLimit; }

    // Replaces everything (cut to the limit on a character boundary); caret at the end.
    void SetText(const std::string& text);
    // Selects [start, end) rounded to boundaries; end may be npos for the end.
    void Select(size_t start, size_t end);
    // Moves the caret; extend keeps the anchor.
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void Home(bool extend);
    void End(bool extend);
    // Replaces the selection with as much of text as fits the limit; false when nothing fit.
    bool Insert(const std::string& text);
    // Deletes the selection, or the character before (backspace) or after the caret.
    bool Backspace();
    bool Delete();
    std::string Selected() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

    // The boundary at or before i.
    size_t Boundary(size_t i) const;
    static constexpr size_t kNoLimit = 0x7FFFFFFE;

private:
    size_t Prev(size_t i) const;
    size_t Next(size_t i) const;
    void Place(size_t pos, bool extend);
    bool EraseSelection();

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t limit_ = kNoLimit;
};

}  // namespace w32::ui
