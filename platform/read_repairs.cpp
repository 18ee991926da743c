/*
 * Keeps two records per thread: the innermost collecting scope, which holds one set of subjects
 * per repair kind, and a stack of the objects being read, from which a note can take its subject.
 */
#include "platform/read_repairs.h"

#include <vector>

namespace moldra {

namespace {

thread_local ReadRepairs* collecting = nullptr;
thread_local std::vector<const Object*> beingRead;

} // namespace

ReadRepairs::ReadRepairs()
    : outer_(collecting)
{
    collecting = this;
}

ReadRepairs::~ReadRepairs()
{
    collecting = outer_;
}

bool ReadRepairs::empty() const
{
    for (const auto& each : subjects_)
        if (!each.empty())
            return false;
    return true;
}

void ReadRepairs::note(const Object* subject, RepairKind kind)
{
    if (collecting)
        collecting->subjects_[std::size_t(kind)].insert(subject);
}

void ReadRepairs::noteInObjectBeingRead(RepairKind kind)
{
    // Outside any reading the subject is null, which is still inserted, so empty() turns false.
    note(beingRead.empty() ? nullptr : beingRead.back(), kind);
}

void ReadRepairs::noteInHolderOfObjectBeingRead(RepairKind kind)
{
    note(beingRead.size() < 2 ? nullptr : beingRead[beingRead.size() - 2], kind);
}

ReadRepairs::Reading::Reading(const Object* object)
{
    beingRead.push_back(object);
}

ReadRepairs::Reading::~Reading()
{
    beingRead.pop_back();
}

} // namespace moldra
