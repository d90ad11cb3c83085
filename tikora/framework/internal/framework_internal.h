#pragma once
// Every framework-internal header includes this first. The framework's own
// libraries define TIKORA_FRAMEWORK_INTERNAL; anything else that reaches an
// internal header (a clock, a test, through the tree's include root) stops here.

#ifndef TIKORA_FRAMEWORK_INTERNAL
#error "framework-internal header: only the framework's own sources include it"
#endif
