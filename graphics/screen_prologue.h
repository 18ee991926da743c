// The prologue every PostScript server keeps above its jobs: the procedure
// set, then the definitions that screen drawing asked for (the patterns'
// procedures). A job runs inside save and restore, so a definition it made
// itself would die with it; what it needs is put here instead, once, and each
// server runs the prologue again only when it changed.
//
// Drawing into a screen context registers what it uses (`define`); whoever
// hands jobs to a server pool sets the pool's prologue to `text()` first.
// Safe on any thread.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace moldra {

class PSServerPool;

namespace screen_prologue {

// Adds or replaces the definition under `key`; a definition whose text is
// unchanged changes nothing. Definitions keep the order in which they were
// first added (a replaced one keeps its place).
// `version` names the text: a definition of the same key and version is
// taken to be unchanged without comparing the text.
void define(const QByteArray& key, const QByteArray& definition, const QByteArray& version = {});
// True when `key` is defined in this version (any, for an empty one).
bool holds(const QByteArray& key, const QByteArray& version = {});
void forget(const QByteArray& key);
// The procedure set followed by every definition.
QByteArray text();
// Rises with every change of text().
std::uint64_t generation();
// How many definitions it holds.
int count();

// Sets the pool's prologue to text() when it holds another; a refusal is
// logged. Call before handing jobs to the pool.
void installOn(PSServerPool& pool);

} // namespace screen_prologue

} // namespace moldra
