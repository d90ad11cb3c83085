// Fonts and icons need a running QGuiApplication; one lives for the whole test program.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace {

class QtApp : public testing::Environment {
  public:
    void SetUp() override { app_ = std::make_unique<QGuiApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "tikora_gdi_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] testing::Environment* const kQtApp = testing::AddGlobalTestEnvironment(new QtApp);

}  // namespace
