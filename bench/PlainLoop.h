// The baseline for the OnFrame benchmark: a plain loop of virtual calls on heap objects,
// compiled apart from the derived class so the compiler cannot devirtualize it either.
#pragma once
#include <memory>
#include <vector>

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Tick() = 0;
};

void TickAll(const std::vector<std::unique_ptr<PlainBase>>& objects);
std::unique_ptr<PlainBase> MakePlainTicker();
