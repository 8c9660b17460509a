#pragma once

// A model listener that records every callback it receives, in order, with copies of its
// arguments, for tests of the model and of everything that writes to it.

#include "model/Model.h"

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace tamberly::test
{

class RecordingModelListener : public Model::Listener
{
public:
    struct Call
    {
        std::string name;
        // A std::tuple of the arguments' decayed types, a model argument as a copy of the handle.
        std::any arguments;
    };

    // Registers with the model until destroyed.
    explicit RecordingModelListener(const Model& modelToFollow, bool notifyIfDeviceConnected = false)
        : model(modelToFollow)
    {
        model->addListener(*this, notifyIfDeviceConnected);
    }

    // Not registered anywhere; the test adds it where it wants it.
    RecordingModelListener() = default;

    ~RecordingModelListener() override
    {
        if (model)
            model->removeListener(*this);
    }

    RecordingModelListener(const RecordingModelListener&) = delete;
    RecordingModelListener& operator=(const RecordingModelListener&) = delete;

    const std::vector<Call>& getCalls() const noexcept { return calls; }
    void clear() { calls.clear(); }

    std::vector<std::string> getNames() const
    {
        std::vector<std::string> names;
        for (const auto& call : calls)
            names.push_back(call.name);
        return names;
    }

    std::size_t count(std::string_view name) const
    {
        std::size_t found = 0;
        for (const auto& call : calls)
            found += call.name == name ? 1 : 0;
        return found;
    }

    // The arguments of the last call of that name, as the tuple of their decayed types; null
    // when there was no such call or the types differ.
    template <typename... Types>
    const std::tuple<Types...>* lastArguments(std::string_view name) const
    {
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->name == name)
                return std::any_cast<std::tuple<Types...>>(&call->arguments);
        return nullptr;
    }

    // Called after each recording; a test may call the model from inside a callback here.
    std::function<void(const Call&)> onCall;

#define TAMBERLY_RECORD_MODEL_CALLBACK(name, parameters, arguments)                                                    \
    void name parameters override                                                                                      \
    {                                                                                                                  \
        record(#name, tupleOf arguments);                                                                              \
    }
    TAMBERLY_MODEL_LISTENER_CALLBACKS(TAMBERLY_RECORD_MODEL_CALLBACK)
#undef TAMBERLY_RECORD_MODEL_CALLBACK

private:
    template <typename... Types>
    static std::any tupleOf(const Types&... values)
    {
        return std::tuple<std::decay_t<Types>...>(values...);
    }

    void record(const char* name, std::any arguments)
    {
        calls.push_back({ name, std::move(arguments) });
        // A copy: the function may call the model, which records further calls.
        if (onCall)
            onCall(Call { calls.back() });
    }

    std::optional<Model> model;
    std::vector<Call> calls;
};

} // namespace tamberly::test
