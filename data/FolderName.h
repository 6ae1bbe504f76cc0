// The folder a record's list was filed under. Every record of a list names the same folder, so the
// records share one text instead of each holding a copy (the star table has 41,000 records, and
// "Constellation.csv" is too long to sit inside a std::string without a heap block of its own).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace Game {

class FolderName {
public:
    FolderName() = default;
    explicit FolderName(std::shared_ptr<const std::string> text) : m_text(std::move(text)) {}

    // The text; empty for a record whose list was never filed.
    const std::string& str() const { return m_text ? *m_text : Unfiled(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }

    friend bool operator==(const FolderName& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend std::ostream& operator<<(std::ostream& out, const FolderName& f) { return out << f.str(); }

private:
    static const std::string& Unfiled() {
        static const std::string none;
        return none;
    }

    std::shared_ptr<const std::string> m_text;
};

}  // namespace Game
