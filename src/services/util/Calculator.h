#pragma once
// A small left-to-right evaluator of arithmetic texts with two stacks.
#include <stack>
#include <string_view>

class Calculator {
  public:
    float Calculate(std::string_view expression);
    void Merger(float number);
    void Merger(char op);
    void AddOpt(char op);

  private:
    std::stack<char> operators_;
    std::stack<float> numbers_;
};
