#pragma once
// A list of records whose rows never move. Each row lives in a heap cell of its
// own, so a reference to a row, or a share of it, stays good while the list
// grows, shrinks or is reordered around it: an editor can hold the row it shows
// across an action that adds to the same list. Copying the list copies every
// row, so a copy shares nothing with its source; the JSON encodings, the
// readers, copy and equality see a plain list, so files read and write exactly
// as a vector of the records would.
//
// Whoever keeps a row past the current action keeps either its shared
// ownership (`Share`: the row stays alive, even after it has left the list,
// and is read as it was) or a `Handle`, which resolves to null once the row
// has left its list; every operation on a kept row resolves its handle first
// and does nothing when the row is gone.
//
// The element-wise algorithms of <algorithm> that move values (remove_if,
// rotate, sort) move row contents between cells, so a kept row would then
// hold another record: use the list's own EraseIf, Move and Swap instead.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class RecordList {
    struct Cell {
        template <class... A>
        explicit Cell(A&&... args) : row(std::forward<A>(args)...) {}
        T row;
        // Cleared when the row leaves its list; a handle then answers null.
        bool listed = true;
    };
    using Cells = std::vector<std::shared_ptr<Cell>>;

    template <bool Const>
    class Iter {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iter() = default;
        explicit Iter(typename Cells::const_iterator at) : at_(at) {}
        // An iterator converts to a const one, as a vector's does.
        template <bool C = Const, class = std::enable_if_t<C>>
        Iter(const Iter<false>& other) : at_(other.Base()) {}

        reference operator*() const { return (*at_)->row; }
        pointer operator->() const { return &(*at_)->row; }
        reference operator[](difference_type n) const { return at_[n]->row; }
        Iter& operator++() { ++at_; return *this; }
        Iter operator++(int) { Iter old = *this; ++at_; return old; }
        Iter& operator--() { --at_; return *this; }
        Iter operator--(int) { Iter old = *this; --at_; return old; }
        Iter& operator+=(difference_type n) { at_ += n; return *this; }
        Iter& operator-=(difference_type n) { at_ -= n; return *this; }
        friend Iter operator+(Iter i, difference_type n) { return i += n; }
        friend Iter operator+(difference_type n, Iter i) { return i += n; }
        friend Iter operator-(Iter i, difference_type n) { return i -= n; }
        friend difference_type operator-(const Iter& a, const Iter& b) { return a.at_ - b.at_; }
        friend bool operator==(const Iter& a, const Iter& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const Iter& a, const Iter& b) { return a.at_ <=> b.at_; }

        typename Cells::const_iterator Base() const { return at_; }

      private:
        typename Cells::const_iterator at_{};
    };

  public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    // A kept row that answers null once the row has left its list.
    class Handle {
      public:
        Handle() = default;
        std::shared_ptr<T> Get() const {
            auto cell = cell_.lock();
            if (!cell || !cell->listed) return nullptr;
            return std::shared_ptr<T>(cell, &cell->row);
        }
        bool Gone() const { return Get() == nullptr; }
        friend bool operator==(const Handle& a, const Handle& b) {
            return !a.cell_.owner_before(b.cell_) && !b.cell_.owner_before(a.cell_);
        }

      private:
        friend class RecordList;
        explicit Handle(const std::shared_ptr<Cell>& cell) : cell_(cell) {}
        std::weak_ptr<Cell> cell_;
    };

    RecordList() = default;
    explicit RecordList(size_type count) {
        cells_.reserve(count);
        for (size_type i = 0; i < count; ++i) cells_.push_back(std::make_shared<Cell>());
    }
    RecordList(size_type count, const T& row) {
        cells_.reserve(count);
        for (size_type i = 0; i < count; ++i) cells_.push_back(std::make_shared<Cell>(row));
    }
    RecordList(std::initializer_list<T> rows) {
        cells_.reserve(rows.size());
        for (const T& row : rows) cells_.push_back(std::make_shared<Cell>(row));
    }
    RecordList(const RecordList& other) {
        cells_.reserve(other.cells_.size());
        for (const auto& cell : other.cells_) cells_.push_back(std::make_shared<Cell>(cell->row));
    }
    RecordList(RecordList&& other) noexcept = default;
    RecordList& operator=(const RecordList& other) {
        if (this != &other) *this = RecordList(other);
        return *this;
    }
    RecordList& operator=(RecordList&& other) noexcept {
        if (this != &other) {
            Unlist(cells_.begin(), cells_.end());
            cells_ = std::move(other.cells_);
            other.cells_.clear();
        }
        return *this;
    }
    ~RecordList() { Unlist(cells_.begin(), cells_.end()); }

    size_type size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }
    T& operator[](size_type i) { return cells_[i]->row; }
    const T& operator[](size_type i) const { return cells_[i]->row; }
    T& at(size_type i) { return cells_.at(i)->row; }
    const T& at(size_type i) const { return cells_.at(i)->row; }
    T& front() { return cells_.front()->row; }
    const T& front() const { return cells_.front()->row; }
    T& back() { return cells_.back()->row; }
    const T& back() const { return cells_.back()->row; }

    iterator begin() { return iterator(cells_.cbegin()); }
    iterator end() { return iterator(cells_.cend()); }
    const_iterator begin() const { return const_iterator(cells_.cbegin()); }
    const_iterator end() const { return const_iterator(cells_.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void reserve(size_type n) { cells_.reserve(n); }
    void push_back(const T& row) { cells_.push_back(std::make_shared<Cell>(row)); }
    void push_back(T&& row) { cells_.push_back(std::make_shared<Cell>(std::move(row))); }
    template <class... A>
    T& emplace_back(A&&... args) {
        cells_.push_back(std::make_shared<Cell>(std::forward<A>(args)...));
        return cells_.back()->row;
    }
    iterator insert(const_iterator at, T row) {
        auto placed = cells_.insert(at.Base(), std::make_shared<Cell>(std::move(row)));
        return iterator(placed);
    }
    iterator erase(const_iterator at) { return erase(at, std::next(at)); }
    iterator erase(const_iterator first, const_iterator last) {
        Unlist(first.Base(), last.Base());
        return iterator(cells_.erase(first.Base(), last.Base()));
    }
    void pop_back() { erase(std::prev(end())); }
    void clear() { erase(begin(), end()); }
    // Grows with default rows or drops rows from the end.
    void resize(size_type n) {
        if (n < size()) {
            erase(begin() + static_cast<std::ptrdiff_t>(n), end());
            return;
        }
        while (size() < n) cells_.push_back(std::make_shared<Cell>());
    }

    // Removes every row the predicate holds for; the others keep their cells.
    template <class P>
    size_type EraseIf(P&& pred) {
        const size_type before = size();
        std::erase_if(cells_, [&](const std::shared_ptr<Cell>& cell) {
            if (!pred(std::as_const(cell->row))) return false;
            cell->listed = false;
            return true;
        });
        return before - size();
    }
    // Swaps two rows' places; each row keeps its cell, so what is kept of it follows it.
    void Swap(size_type a, size_type b) { std::swap(cells_[a], cells_[b]); }
    // Moves the row at `from` to position `to`, the rows between closing up.
    void Move(size_type from, size_type to) {
        auto cell = cells_[from];
        cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(from));
        cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(to), std::move(cell));
    }

    // The row's own shared ownership: it outlives the list if need be.
    std::shared_ptr<T> Share(size_type i) const {
        const auto& cell = cells_[i];
        return std::shared_ptr<T>(cell, &cell->row);
    }
    // The share of a row given by address; null when it is no row of this list.
    std::shared_ptr<T> ShareOf(const T* row) const {
        for (const auto& cell : cells_)
            if (&cell->row == row) return std::shared_ptr<T>(cell, &cell->row);
        return nullptr;
    }
    Handle HandleOf(size_type i) const { return Handle(cells_[i]); }
    // The handle of a row given by address; a gone handle when it is no row of this list.
    Handle HandleOfRow(const T* row) const {
        for (const auto& cell : cells_)
            if (&cell->row == row) return Handle(cell);
        return Handle();
    }
    // The row's position; -1 when the handle's row is not in this list.
    std::ptrdiff_t IndexOf(const Handle& handle) const {
        const auto cell = handle.cell_.lock();
        for (size_type i = 0; i < cells_.size(); ++i)
            if (cells_[i] == cell) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }

  private:
    static void Unlist(typename Cells::const_iterator first, typename Cells::const_iterator last) {
        for (; first != last; ++first) (*first)->listed = false;
    }

    Cells cells_;
};

template <class T>
using RowHandle = typename RecordList<T>::Handle;
