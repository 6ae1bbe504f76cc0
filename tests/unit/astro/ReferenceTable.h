// Reads the reference tables under tests/unit/astro/reference (written by
// tools/reference/make_sky_reference.py): tab-separated, one header row of column names after the
// comment lines that name the tool and the reference program's version.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"

class ReferenceTable {
public:
    explicit ReferenceTable(const std::string& name) {
        const std::string path = std::string(QUORVIA_SOURCE_DIR) + "/tests/unit/astro/reference/" + name;
        std::ifstream in(path);
        if (!in) throw std::runtime_error("reference table missing: " + path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            if (line[0] == '#') {
                source += line;
                continue;
            }
            std::vector<std::string> cells = Split(line);
            if (columns.empty()) {
                for (std::size_t i = 0; i < cells.size(); ++i) columns[cells[i]] = i;
            } else {
                rows.push_back(std::move(cells));
            }
        }
    }

    const std::string& Text(std::size_t row, const std::string& column) const { return rows.at(row).at(columns.at(column)); }
    double Number(std::size_t row, const std::string& column) const { return std::stod(Text(row, column)); }
    engine::DateTime Time(std::size_t row, const std::string& column) const {
        const auto t = engine::DateTime::ParseIso8601(Text(row, column));
        if (!t) throw std::runtime_error("not a time: " + Text(row, column));
        return *t;
    }
    std::size_t Size() const { return rows.size(); }

    std::string source;  // the comment lines: the tool and the reference program's version

private:
    static std::vector<std::string> Split(const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        return cells;
    }
    std::map<std::string, std::size_t> columns;
    std::vector<std::vector<std::string>> rows;
};
