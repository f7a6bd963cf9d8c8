#pragma once

// The main window's pointer values: the run and the folder scan show the hourglass while they
// work, and the list's edits refuse to act while it shows.
enum class Pointer {
    Default = 0,
    Hourglass = 11,
    Hand = 99,
};

// The window's pointer, as the operations that set or test it see it.
class WindowPointer
{
public:
    virtual ~WindowPointer() = default;
    virtual Pointer pointer() const = 0;
    virtual void setPointer(Pointer pointer) = 0;
};
