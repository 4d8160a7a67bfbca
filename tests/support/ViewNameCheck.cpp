// Linked into the test programs that build view classes: the binding checks
// every element's name against its field there, so two elements of one kind
// that changed places in a layout fail the tests instead of binding quietly.
#include <gtest/gtest.h>

#include "ui/Package.h"

namespace {

class ViewNameCheck : public ::testing::Environment {
  public:
    void SetUp() override { ui::Bind::CheckNames(true); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ViewNameCheck);

}  // namespace
