#include "interaction/PlayerHealthScript.h"

bool PlayerHealthScript::BelzoraBool = false;
bool PlayerHealthScript::HulvekBool = false;

void PlayerHealthScript::DecreaseHealthFunction() {}
void PlayerHealthScript::EnemyAttackHealthDecrease() {}
