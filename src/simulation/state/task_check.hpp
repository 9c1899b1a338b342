// Whether a task of the map being played is met now, from the live campus and game state: the
// task record itself cannot see the campus.
#pragma once

namespace GF {

struct TaskData;

// 0 building Target built; 1 at least Number pieces of the map named Target at Level or above;
// 2 at least Number hired staff of type Target; 3 registrations, 4 graduates, 5 stars at least
// Number; any other type, or no map, never.
bool IsCompleted(const TaskData& task);

}  // namespace GF
