/*
 * Evaluates arithmetic text with one stack for numbers and one for pending operators. Calculate
 * collects digits into a number, pushes it, then hands the operator to AddOpt, which may first
 * apply waiting ones through Merger. Whatever is still pending at the end is applied from the top
 * down.
 */
#include "services/util/Calculator.h"

#include <cstdlib>
#include <string>

void Calculator::Merger(float number) {
    numbers_.push(number);
}

// Applies an operator to the top two numbers; with fewer than two numbers the
// missing ones count as 0.
void Calculator::Merger(char op) {
    auto pop = [this] {
        if (numbers_.empty()) return 0.f;
        float v = numbers_.top();
        numbers_.pop();
        return v;
    };
    // The right operand was pushed last and so comes off first: for "6/2", a is 2 and b is 6,
    // giving 3. In "-5" the missing left operand is 0, giving -5.
    float a = pop();
    float b = pop();
    float r = 0;
    switch (op) {
        case '*':
            r = a * b;
            break;
        case '+':
            r = a + b;
            break;
        case '-':
            r = b - a;
            break;
        case '/':
            r = b / a;
            break;
        default:
            r = 0;
            break;
    }
    numbers_.push(r);
}

void Calculator::AddOpt(char op) {
    if (operators_.empty()) {
        operators_.push(op);
        return;
    }
    if (op == ')') {
        // Applies what was stacked since the opening bracket and drops the bracket: in "2*(3+4)"
        // this leaves 7 on top of 2, with "*" still waiting.
        while (!operators_.empty()) {
            char top = operators_.top();
            operators_.pop();
            if (top == '(') break;
            Merger(top);
        }
        return;
    }
    // In "2*3+4" the "+" finds "*" on top, so 6 is computed before "+" is stacked.
    if ((op == '-' || op == '+') && (operators_.top() == '*' || operators_.top() == '/')) {
        while (!operators_.empty()) {
            char top = operators_.top();
            operators_.pop();
            Merger(top);
        }
    }
    operators_.push(op);
}

float Calculator::Calculate(std::string_view expression) {
    std::string number;
    auto push = [&] {
        if (!number.empty()) {
            Merger(std::strtof(number.c_str(), nullptr));  // "." alone reads as 0
            number.clear();
        }
    };
    for (char c : expression) {
        if ((c >= '0' && c <= '9') || c == '.') {
            number += c;
            continue;
        }
        push();
        AddOpt(c);
    }
    // The last number has no operator after it to push it, so it is pushed here, before the
    // pending operators need it.
    push();
    while (!operators_.empty()) {
        char top = operators_.top();
        operators_.pop();
        Merger(top);
    }
    return numbers_.empty() ? 0.f : numbers_.top();
}
