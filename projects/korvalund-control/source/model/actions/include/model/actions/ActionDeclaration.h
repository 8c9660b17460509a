#pragma once

// Declares action classes from one list per family. An entry names the class and its payload
// fields in constructor order, each field as (type, name):
//
//     X(SetPhantomPower, (vov::SourceId, channel), (bool, enabled))
//
// A type that holds a comma goes through an alias. The fields are public, set by the
// constructor and const: handlers share one action object and must not change it.
//
// A class finds the enumerations that only its payload uses in its specialisation of
// tamberly::actions::ActionTypes, from which it derives (so they read as DismissModalDialog::Method).
// A specialisation that holds `static constexpr bool reachesOnlyListenersForItsClass = true;` makes
// the class go only to the listeners added for it (korvalund::ActionDispatcher::addListenerFor).

#include "korvalund/actions/Action.h"

#include <utility>

namespace tamberly::actions
{

template <typename ActionClass>
struct ActionTypes
{
};

template <typename ActionClass>
constexpr bool reachesOnlyListenersFor()
{
    if constexpr (requires { ActionTypes<ActionClass>::reachesOnlyListenersForItsClass; })
        return ActionTypes<ActionClass>::reachesOnlyListenersForItsClass;
    else
        return false;
}

} // namespace tamberly::actions

#define TAMBERLY_ACTION_PARENS ()
#define TAMBERLY_ACTION_EXPAND(...)                                                                                    \
    TAMBERLY_ACTION_EXPAND3(TAMBERLY_ACTION_EXPAND3(TAMBERLY_ACTION_EXPAND3(__VA_ARGS__)))
#define TAMBERLY_ACTION_EXPAND3(...)                                                                                   \
    TAMBERLY_ACTION_EXPAND2(TAMBERLY_ACTION_EXPAND2(TAMBERLY_ACTION_EXPAND2(__VA_ARGS__)))
#define TAMBERLY_ACTION_EXPAND2(...)                                                                                   \
    TAMBERLY_ACTION_EXPAND1(TAMBERLY_ACTION_EXPAND1(TAMBERLY_ACTION_EXPAND1(__VA_ARGS__)))
#define TAMBERLY_ACTION_EXPAND1(...) __VA_ARGS__

// macro(type, name) for every field, one after another.
#define TAMBERLY_FOR_EACH_ACTION_FIELD(macro, ...)                                                                     \
    __VA_OPT__(TAMBERLY_ACTION_EXPAND(TAMBERLY_ACTION_FIELD_STEP(macro, __VA_ARGS__)))
#define TAMBERLY_ACTION_FIELD_STEP(macro, field, ...)                                                                  \
    macro field __VA_OPT__(TAMBERLY_ACTION_FIELD_AGAIN TAMBERLY_ACTION_PARENS(macro, __VA_ARGS__))
#define TAMBERLY_ACTION_FIELD_AGAIN() TAMBERLY_ACTION_FIELD_STEP

// macro(type, name) for every field, separated by commas.
#define TAMBERLY_LIST_ACTION_FIELDS(macro, ...)                                                                        \
    __VA_OPT__(TAMBERLY_ACTION_EXPAND(TAMBERLY_ACTION_LIST_STEP(macro, __VA_ARGS__)))
#define TAMBERLY_ACTION_LIST_STEP(macro, field, ...)                                                                   \
    macro field __VA_OPT__(, TAMBERLY_ACTION_LIST_AGAIN TAMBERLY_ACTION_PARENS(macro, __VA_ARGS__))
#define TAMBERLY_ACTION_LIST_AGAIN() TAMBERLY_ACTION_LIST_STEP

#define TAMBERLY_ACTION_PARAMETER(type, name) type name
#define TAMBERLY_ACTION_INITIALISER(type, name) name(std::move(name))
#define TAMBERLY_ACTION_MEMBER(type, name) const type name;

#define TAMBERLY_DECLARE_ACTION(Name, ...)                                                                             \
    class Name final : public korvalund::Action, public ::tamberly::actions::ActionTypes<Name>                         \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(TAMBERLY_LIST_ACTION_FIELDS(TAMBERLY_ACTION_PARAMETER, __VA_ARGS__)) __VA_OPT__(                 \
            : TAMBERLY_LIST_ACTION_FIELDS(TAMBERLY_ACTION_INITIALISER, __VA_ARGS__))                                   \
        {                                                                                                              \
        }                                                                                                              \
        bool reachesOnlyListenersForItsClass() const override                                                          \
        {                                                                                                              \
            return ::tamberly::actions::reachesOnlyListenersFor<Name>();                                               \
        }                                                                                                              \
        TAMBERLY_FOR_EACH_ACTION_FIELD(TAMBERLY_ACTION_MEMBER, __VA_ARGS__)                                            \
    };
