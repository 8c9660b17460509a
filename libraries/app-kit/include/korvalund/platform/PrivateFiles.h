#pragma once

namespace korvalund
{

// From the call on, every file this process creates is its user's alone (0600) and every folder
// too (0700): the application keeps device serials, phone names and an analytics identifier.
// The framework creates files 0644 and folders 0777, less the process's file-creation mask, so
// that mask is the one place that covers every writer; a stricter mask the user set stays.
// Programs the process starts afterwards (a browser opening a link) get the user's own mask back.
// Call it first thing, before any file is written or thread started.
void makeNewFilesPrivate();

} // namespace korvalund
