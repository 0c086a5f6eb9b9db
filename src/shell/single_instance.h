// One running application for each user and data folder. A second launch hands its arguments to the first
// over a Unix socket, and both ends check that the other is the same user. Main thread only.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/path.h"
#include "shell/glib.h"

namespace zuvo::shell {

class SingleInstance {
 public:
  using Arguments = std::vector<std::string>;

  // Null when a running instance has taken the arguments, and this process should end.
  static std::unique_ptr<SingleInstance> claim(const Path& data_folder, const Arguments& arguments);

  ~SingleInstance();

  void on_second_launch(std::function<void(const Arguments&)> handler) { handler_ = std::move(handler); }

 private:
  SingleInstance();
  void receive(GSocketConnection* connection) const;

  Owned<GSocketService> service_;
  std::function<void(const Arguments&)> handler_;
};

}  // namespace zuvo::shell
