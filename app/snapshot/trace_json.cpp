// SPDX-License-Identifier: MIT
#include "trace_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "utf8.h"

namespace {

void appendUnicodeEscape(std::string& out, unsigned code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
    out += buffer;
}

const char* modeName(DemoMode mode) {
    switch (mode) {
        case DemoMode::loop:
            return "loop";
        case DemoMode::prompt:
            return "prompt";
        case DemoMode::ended:
            return "ended";
    }
    // Reached only by a value with no case above; flowing off the end would be undefined.
    return "loop";
}

// Visitor for one argument of an operation. The bool overload keeps true from being written as 1.
struct ArgumentWriter {
    std::string& out;
    void operator()(float v) const { out += jsonNumber(v); }
    void operator()(int v) const { out += std::to_string(v); }
    void operator()(bool v) const { out += v ? "true" : "false"; }
    void operator()(const std::string& v) const { out += jsonString(v); }
};

std::string opsArray(const std::vector<ScreenOp>& ops) {
    std::string out = "[";
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // The separator goes before every operation but the first, so no operations give [] and
        // two give [["a", 1], ["b"]].
        out += i ? ", [" : "[";
        out += jsonString(ops[i].name);
        for (const auto& argument : ops[i].arguments) {
            out += ", ";
            std::visit(ArgumentWriter{out}, argument);
        }
        out += "]";
    }
    return out + "]";
}

}  // namespace

std::string jsonNumber(float value) {
    // to_chars would write inf or nan, which JSON does not accept.
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[32];
    // to_chars adds no terminator, so result.ptr marks the end of the text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    const bool utf8 = isValidUtf8(text);
    for (const char ch : text) {
        // Where char is signed, E9 would be negative and pass for a control character below.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8)) {
            appendUnicodeEscape(out, byte);
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string traceLine(std::optional<unsigned char> key, DemoMode mode, const FigureState& state,
                      const std::vector<ScreenOp>* ops, const std::string* figure) {
    std::string out = "{\"key\": ";
    // The key is written as its byte value, so 'A' gives 65.
    out += key ? std::to_string(*key) : "null";
    out += ", \"mode\": \"";
    out += modeName(mode);
    out += "\", \"state\": {";
    for (const NumericField& field : kNumericFields) {
        // The trailing comma is right even after the last field, because A$ always follows.
        out += jsonString(std::string(field.name)) + ": " + jsonNumber(state.*field.member) + ", ";
    }
    out += "\"A$\": " + jsonString(state.A_key) + ", \"P$\": " + jsonString(state.P_key) + "}";
    // A null pointer leaves the member out; an empty list still writes "ops": [].
    if (ops) {
        out += ", \"ops\": " + opsArray(*ops);
    }
    if (figure) {
        out += ", \"figure\": " + jsonString(*figure);
    }
    return out + "}";
}
