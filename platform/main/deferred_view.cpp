#include "platform/main/deferred_view.h"

namespace platform {

view& deferred_view::made() {
  if (&current_view() == this) {
    view_ = make_program_view(argc_, argv_);
    set_view(view_.get());
  }
  return current_view();
}

}  // namespace platform
