#pragma once

#include <QString>

#include <optional>

// The slow climb of the progress bar while a long outside program runs: every 150 polls the bar
// moves one step further from the start value, never past the cap.
struct Creep
{
    int step = 0;
    int cap = 0;
};

// step and cap for start value S, with or without the run's document count C.
Creep ComputeCreep(int start, std::optional<int> count);

// The bar's value after `polls` polls (100 ms each), or nothing when this poll does not move it.
std::optional<int> CreepValue(int polls, int start, std::optional<int> count);

// The bar's text after `polls` polls: nothing for the first five seconds, then the progress text,
// a comma only when there is one, "Please wait.. " and the polls counted from there.
std::optional<QString> WaitText(const QString &progressText, int polls);

// The window-show style to use: outside 0..6 (hidden .. minimised without focus) means 6.
int NormalizeWindowStyle(std::optional<int> style);
