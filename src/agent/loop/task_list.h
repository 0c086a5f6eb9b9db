// Task lists by conversation, for the reminder that the loop gives while tasks are open. Read-only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::loop {

enum class TaskStatus { Pending, InProgress, Completed };

struct TaskItem {
  std::string id;
  std::string text;
  TaskStatus status = TaskStatus::Pending;
};

struct TaskListRegistry {
  std::vector<TaskItem> task_list_get(std::string_view key) const {
    auto found = lists.find(key);
    return found != lists.end() ? found->second : std::vector<TaskItem>();
  }

  std::map<std::string, std::vector<TaskItem>, std::less<>> lists;
};

}  // namespace zuvo::loop
