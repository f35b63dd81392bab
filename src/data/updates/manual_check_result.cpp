/*
 * Makes each check result a new shared, immutable object, so two equal outcomes are still distinct
 * objects.
 */
#include "data/updates/manual_check_result.h"

#include <utility>

ManualCheckResult::ManualCheckResult(Kind kind, std::shared_ptr<const UpdateError> error)
    : m_kind(kind)
    , m_error(std::move(error))
{}

std::shared_ptr<const ManualCheckResult> ManualCheckResult::make(
    Kind kind, std::shared_ptr<const UpdateError> error)
{
    return std::make_shared<const ManualCheckResult>(kind, std::move(error));
}
