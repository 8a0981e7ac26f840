// The privacy policy and the terms of service, from docs/legal, as simple HTML pages.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::server {

const std::string& PrivacyPolicyHtml();
const std::string& TermsOfServiceHtml();

// The small Markdown the documents use: "#" headings, paragraphs, "- " lists, **bold**.
std::string MarkdownToHtml(std::string_view title, std::string_view markdown);

}  // namespace kelvo::server
