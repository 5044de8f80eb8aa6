// One running program per web profile: the first start owns the profile; a
// later start by the same user hands its command line to that one and ends.
#pragma once

#include <string>
#include <vector>

enum class ProfileClaim {
    kOwned,       // this process owns the profile and goes on starting
    kHandedOver,  // the running program has taken the arguments
    kNoAnswer,    // a program owns the profile but did not answer in time
};

// Takes the profile, or hands the arguments, with this process's working
// folder, to the program that has it. While that program is still starting up
// (or ending), waits for it. Touches nothing of the profile unless it owns it.
ProfileClaim ClaimProfile(const std::vector<std::string>& arguments);

// A later start's arguments, as it was given them. While the handler runs, a
// relative file name is read against that start's working folder.
using HandOverHandler = void (*)(const std::vector<std::string>& arguments);

// Called once the start-up has finished: from now on every hand-over runs the
// handler, in the order they come. Those that came before have waited.
void AcceptHandOvers(HandOverHandler handler);
