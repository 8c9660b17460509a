#pragma once

// Algorithms over std::vector that the device layers share.

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace utils::vector
{

// The elements of `first` whose key does not occur in `second`, both sorted by the key: each
// element of `second` cancels one element of `first` with an equal key. The result is in key
// order; elements with equal keys keep their order.
template <typename T, typename Member>
std::vector<T> difference(std::vector<T> first, std::vector<T> second, Member T::*key)
{
    const auto byKey = [key](const T& a, const T& b) { return std::invoke(key, a) < std::invoke(key, b); };
    std::stable_sort(first.begin(), first.end(), byKey);
    std::stable_sort(second.begin(), second.end(), byKey);

    std::vector<T> result;
    std::set_difference(std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()), second.begin(),
        second.end(), std::back_inserter(result), byKey);
    return result;
}

// Calls function(element 0, element 1), then (2, 3), and so on while a whole pair remains; an odd
// last element is not visited. The function gets references, so its changes stay in the range.
template <typename Iterator, typename Function>
void iteratePairwise(Iterator first, Iterator last, Function&& function)
{
    while (first != last)
    {
        const auto second = std::next(first);
        if (second == last)
            return;
        function(*first, *second);
        first = std::next(second);
    }
}

// Moves the elements for which the predicate holds out of `v`, in their order; the elements left
// in `v` keep theirs. The predicate is called once per element.
template <typename T, typename Predicate>
std::vector<T> take(std::vector<T>& v, const Predicate& predicate)
{
    std::vector<T> taken;
    auto kept = v.begin();
    for (auto it = v.begin(); it != v.end(); ++it)
    {
        if (predicate(*it))
            taken.push_back(std::move(*it));
        else
        {
            if (kept != it)
                *kept = std::move(*it);
            ++kept;
        }
    }
    v.erase(kept, v.end());
    return taken;
}

// Removes the elements for which the predicate holds, keeping the order of the rest.
template <typename T, typename Predicate>
void erase(std::vector<T>& v, Predicate&& predicate)
{
    std::erase_if(v, std::forward<Predicate>(predicate));
}

} // namespace utils::vector
