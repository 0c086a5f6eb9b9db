/*
 * Splits the raw target at its first '?': "/a?b" gives "/a" and "b", while "/a?" has an empty
 * query.
 */
#include "net/http_exchange.h"

namespace zuvo::net {

std::string_view HttpExchange::path() const {
  return std::string_view(target()).substr(0, target().find('?'));
}

std::optional<std::string_view> HttpExchange::query() const {
  auto mark = target().find('?');
  if (mark == std::string::npos) return std::nullopt;
  return std::string_view(target()).substr(mark + 1);
}

}  // namespace zuvo::net
