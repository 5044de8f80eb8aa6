// The owner's side of platform/profile_owner.h that the program's end needs.
#pragma once

namespace profile_owner {

// Takes no more hand-overs: the program is ending. The lock stays held until
// the process ends, so a later start waits until the profile is written out.
void stopAccepting();

}  // namespace profile_owner
