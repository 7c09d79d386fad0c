#include "enemies/EnemyScript.h"

bool EnemyScript::ObjectHitonGroundCheck = false;
bool EnemyScript::BelzoraRestart = false;

void EnemyScript::ResetPatrollingFunction() {}
