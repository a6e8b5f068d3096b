#include "suite/db/server_settings.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>

#include <fmt/format.h>

#include "platform/error.h"
#include "suite/db/errors.h"

namespace suite::db {
namespace {

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The scheme with its "://", and what follows it.
struct Split {
  std::string scheme;
  std::string rest;
};

Split SplitScheme(const std::string& database) {
  const std::size_t at = database.find("://");
  if (at == std::string::npos) return {"", database};
  return {database.substr(0, at + 3), database.substr(at + 3)};
}

// libpq's "key=value" form rather than the rest of a URI.
bool IsKeywordForm(const std::string& rest) {
  static const std::regex kKeywordForm(R"(^\s*[A-Za-z_]+\s*=)");
  return std::regex_search(rest, kKeywordForm);
}

bool IsSecret(const std::string& key) {
  return key == "password" || key == "sslpassword";
}

// The pairs of libpq's "key=value ..." settings in the order written, read
// by libpq's own rules: blanks around "=" allowed, a value quoted with ' or
// ending at a blank, a backslash taking the next character as it is.
// Nothing when libpq would refuse the text's shape.
std::optional<std::vector<ServerOption>> KeywordPairs(const std::string& text) {
  std::vector<ServerOption> pairs;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    std::string key;
    while (i < n && text[i] != '=' && !IsBlank(text[i])) key += text[i++];
    while (i < n && IsBlank(text[i])) ++i;
    if (i >= n || text[i] != '=') return std::nullopt;
    ++i;
    while (i < n && IsBlank(text[i])) ++i;
    std::string value;
    if (i < n && text[i] == '\'') {
      ++i;
      for (;;) {
        if (i >= n) return std::nullopt;  // unterminated quoted string
        if (text[i] == '\\') {
          ++i;
          if (i < n) value += text[i++];
          continue;
        }
        if (text[i] == '\'') {
          ++i;
          break;
        }
        value += text[i++];
      }
    } else {
      while (i < n && !IsBlank(text[i])) {
        if (text[i] == '\\') {
          ++i;
          if (i < n) value += text[i++];
        } else {
          value += text[i++];
        }
      }
    }
    pairs.emplace_back(std::move(key), std::move(value));
  }
  return pairs;
}

// A value as libpq's "key=value" form takes it back.
std::string KeywordValue(const std::string& value) {
  const bool plain = !value.empty() && std::none_of(value.begin(), value.end(), [](char c) {
    return IsBlank(c) || c == '\'' || c == '\\';
  });
  if (plain) return value;
  std::string quoted = "'";
  for (const char c : value) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string JoinPairs(const std::vector<ServerOption>& pairs, bool maskSecrets) {
  std::string text;
  for (const auto& [key, value] : pairs) {
    if (!text.empty()) text += ' ';
    text += key + "=" + (maskSecrets && IsSecret(key) ? "***" : KeywordValue(value));
  }
  return text;
}

// The last value each key is given, as libpq keeps it.
std::map<std::string, std::string> LastValues(const std::vector<ServerOption>& pairs) {
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : pairs) values[key] = value;
  return values;
}

// libpq's reading, or nothing when it refuses (or cannot be loaded).
std::optional<std::vector<ServerOption>> LibpqReading(const std::string& settings,
                                                      std::string* why = nullptr) {
  const ServerBackend* backend = TryLoadServerBackend();
  if (backend == nullptr) return std::nullopt;
  std::vector<ServerOption> options;
  std::string error;
  if (!backend->parseSettings(settings, options, error)) {
    if (why != nullptr) *why = error;
    return std::nullopt;
  }
  return options;
}

// The settings libpq is given to read: the "key=value" text, or the whole URI.
std::string LibpqText(const Split& parts) {
  return IsKeywordForm(parts.rest) ? parts.rest : parts.scheme + parts.rest;
}

// libpq's reasons never quote a value, which may be a password: those that
// name only a key are passed on, the others said in our words.
std::string SafeReason(const std::string& error) {
  static const std::regex kNamesKey(
      R"(^(invalid connection option|invalid URI query parameter:) "[A-Za-z_]+"$)");
  if (std::regex_match(error, kNamesKey)) return error;
  if (error.find("unterminated quoted string") != std::string::npos) return "引号没有配对";
  if (error.find("missing \"=\"") != std::string::npos) return "缺少 =";
  return "libpq 无法识别";
}

// A URI with its passwords masked: the one of "user:password@" and every
// "password" of the query.
std::string MaskUri(const std::string& uri) {
  const Split parts = SplitScheme(uri);
  std::string rest = parts.rest;
  const std::size_t authorityEnd = rest.find_first_of("/?");
  const std::size_t at =
      rest.rfind('@', authorityEnd == std::string::npos ? rest.size() : authorityEnd);
  if (at != std::string::npos && (authorityEnd == std::string::npos || at < authorityEnd)) {
    const std::size_t colon = rest.find(':');
    if (colon != std::string::npos && colon < at) rest.replace(colon + 1, at - colon - 1, "***");
  }
  const std::size_t query = rest.find('?');
  if (query == std::string::npos) return parts.scheme + rest;
  std::string masked = rest.substr(0, query + 1);
  std::size_t from = query + 1;
  while (from <= rest.size()) {
    std::size_t end = rest.find('&', from);
    if (end == std::string::npos) end = rest.size();
    const std::string param = rest.substr(from, end - from);
    const std::size_t equals = param.find('=');
    // Keys may be percent-encoded: any key that is not plainly harmless goes masked.
    const std::string key = param.substr(0, equals);
    const bool plainKey = std::all_of(key.begin(), key.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
    if (equals != std::string::npos && (!plainKey || IsSecret(key))) {
      masked += key + "=***";
    } else {
      masked += param;
    }
    if (end < rest.size()) masked += '&';
    from = end + 1;
  }
  return parts.scheme + masked;
}

// True when `shown`, read by libpq, says what `options` say with every
// secret either masked or left out.
bool SaysTheSame(const std::string& shown, const std::vector<ServerOption>& options) {
  const std::optional<std::vector<ServerOption>> reread =
      LibpqReading(LibpqText(SplitScheme(shown)));
  if (!reread) return false;
  const auto before = LastValues(options);
  const auto after = LastValues(*reread);
  for (const auto& [key, value] : before) {
    const auto found = after.find(key);
    if (IsSecret(key)) {
      if (found != after.end() && found->second != "***") return false;
    } else if (found == after.end() || found->second != value) {
      return false;
    }
  }
  for (const auto& [key, value] : after) {
    if (before.count(key) == 0) return false;
  }
  return true;
}

std::string PercentEncoded(const std::string& text) {
  std::string encoded;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += ch;
    } else {
      encoded += fmt::format("%{:02X}", c);
    }
  }
  return encoded;
}

}  // namespace

std::vector<ServerOption> ReadServerSettings(const std::string& database) {
  const Split parts = SplitScheme(database);
  const ServerBackend& backend = LoadServerBackend(ShownServerName(database));
  std::vector<ServerOption> options;
  std::string error;
  if (!backend.parseSettings(LibpqText(parts), options, error)) {
    platform::Raise(
        err::kCannotOpenDatabase,
        fmt::format("数据库连接设置有误: {} ({})", ShownServerName(database), SafeReason(error)));
  }
  return options;
}

std::string ShownServerName(const std::string& database) {
  const Split parts = SplitScheme(database);
  if (parts.scheme.empty()) return database;
  const std::string libpqText = LibpqText(parts);
  const std::optional<std::vector<ServerOption>> options = LibpqReading(libpqText);
  if (IsKeywordForm(parts.rest)) {
    const std::optional<std::vector<ServerOption>> pairs = KeywordPairs(parts.rest);
    if (pairs) {
      const std::string shown = parts.scheme + JoinPairs(*pairs, true);
      // As written, unless libpq reads the text otherwise than we do.
      if (!options || SaysTheSame(shown, *options)) return shown;
    }
  } else if (options) {
    const std::string shown = MaskUri(database);
    if (SaysTheSame(shown, *options)) return shown;
  }
  if (options) return parts.scheme + JoinPairs(*options, true);
  // Neither libpq nor we can read it: the keys alone, which hold no secret.
  static const std::regex kKey(R"((?:^|\s)([A-Za-z_]+)\s*=)");
  std::string keys;
  for (std::sregex_iterator it(parts.rest.begin(), parts.rest.end(), kKey), end; it != end; ++it) {
    keys += (keys.empty() ? "" : " ") + (*it)[1].str() + "=...";
  }
  return parts.scheme + (keys.empty() ? "..." : keys);
}

std::string ServerConnectionString(const std::vector<ServerOption>& options) {
  // Ours where the settings say nothing; UTF-8 always, which our text is.
  static const std::vector<ServerOption> kDefaults = {
      {"connect_timeout", std::to_string(kConnectTimeoutSeconds)},
      // A server that went away while the connection was idle is found out
      // within about a minute instead of at the next statement's long wait.
      {"keepalives", "1"},
      {"keepalives_idle", "30"},
      {"keepalives_interval", "10"},
      {"keepalives_count", "3"},
      {"tcp_user_timeout", "30000"},
      {"application_name", "vchtemplate"},
  };
  std::vector<ServerOption> all;
  for (const auto& option : options) {
    if (option.first != "client_encoding") all.push_back(option);
  }
  for (const auto& fallback : kDefaults) {
    const bool given = std::any_of(
        all.begin(), all.end(), [&](const ServerOption& o) { return o.first == fallback.first; });
    if (!given) all.push_back(fallback);
  }
  all.emplace_back("client_encoding", "UTF8");
  std::string uri = "postgresql://?";
  for (std::size_t i = 0; i < all.size(); ++i) {
    uri += (i == 0 ? "" : "&") + all[i].first + "=" + PercentEncoded(all[i].second);
  }
  return uri;
}

std::optional<std::string> ServerSetting(const std::string& database, const std::string& key) {
  std::optional<std::string> value;
  for (const auto& [k, v] : ReadServerSettings(database)) {
    if (k == key) value = v;
  }
  return value;
}

bool NamesLogin(const std::vector<ServerOption>& options) {
  return std::any_of(options.begin(), options.end(),
                     [](const ServerOption& o) { return o.first == "user" || IsSecret(o.first); });
}

std::string WithoutLogin(const std::string& database) {
  const Split parts = SplitScheme(database);
  std::vector<ServerOption> kept;
  for (const auto& option : ReadServerSettings(database)) {
    if (option.first != "user" && option.first != "passfile" && !IsSecret(option.first)) {
      kept.push_back(option);
    }
  }
  // The order written, where the text can be read so.
  if (IsKeywordForm(parts.rest)) {
    if (const auto pairs = KeywordPairs(parts.rest)) {
      const auto values = LastValues(kept);
      std::vector<ServerOption> ordered;
      for (const auto& [key, value] : *pairs) {
        const auto found = values.find(key);
        if (found == values.end()) continue;
        const bool seen = std::any_of(ordered.begin(), ordered.end(),
                                      [&](const ServerOption& o) { return o.first == key; });
        if (!seen) ordered.emplace_back(key, found->second);
      }
      if (ordered.size() == values.size()) kept = ordered;
    }
  }
  return "postgresql://" + JoinPairs(kept, false);
}

std::string WithUser(const std::string& database, const std::string& user) {
  if (user.empty()) return database;
  const Split parts = SplitScheme(database);
  if (IsKeywordForm(parts.rest)) return database + " user=" + KeywordValue(user);
  std::vector<ServerOption> options = ReadServerSettings(database);
  options.erase(std::remove_if(options.begin(), options.end(),
                               [](const ServerOption& o) { return o.first == "user"; }),
                options.end());
  options.emplace_back("user", user);
  return "postgresql://" + JoinPairs(options, false);
}

}  // namespace suite::db
