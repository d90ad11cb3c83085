#include "driver/dcf77/telegram.h"

#include <gtest/gtest.h>

namespace driver::dcf77 {
namespace {
}  // namespace
}  // namespace driver::dcf77
