/*
 * Keeps a request's headers in the order added, with names compared regardless of letter case.
 */
#include <algorithm>
#include <cctype>

#include "platform/services/http.h"

namespace kelvo {
namespace {

bool SameName(const std::string& a, const std::string& b) {
  // The length test keeps std::equal inside b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void HttpRequest::AddHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::SetHeader(const std::string& name, std::string value) {
  // Setting "accept" removes an "Accept" as well and puts the new one last.
  std::erase_if(headers_, [&](const auto& h) { return SameName(h.first, name); });
  AddHeader(name, std::move(value));
}

}  // namespace kelvo
