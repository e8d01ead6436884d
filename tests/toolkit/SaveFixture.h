#pragma once
// The interface fixture with a fresh save store in the test's temporary directory (plain files,
// release rules) and a count of the record's writes.

#include "ToolkitUiSupport.h"
#include "tests/support/SaveStore.h"

namespace toolkit_test {

class SaveFixture : public UiFixture, protected testing_support::SaveStore {
 protected:
  SaveFixture() : SaveStore(temp.Path()) {}
};

}  // namespace toolkit_test
