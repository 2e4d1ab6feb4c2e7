#pragma once

// The search panel tells the shell which kind it is about to search, so that the
// header's kind button follows it.
class SearchViewControllerDelegate {
public:
    virtual ~SearchViewControllerDelegate() = default;
    virtual void homeViewSearchWillChange(int kind) = 0;
};
