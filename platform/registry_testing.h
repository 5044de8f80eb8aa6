// Test hook of the registry service: lets a test see every write in order.
#pragma once

#include <functional>
#include <string>

// Called for every WriteRegistryText call, before anything is written, with
// the arguments as passed. An empty function removes the observer.
void SetRegistryWriteObserver(
    std::function<void(int root, const std::string& path, const std::string& text)> observer);
