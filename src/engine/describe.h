#pragma once

// What a type's header needs to declare its fields and its registration function:
//
//   static void Describe(engine::TypeDescription<MyButton>& d);
//   void RegisterMyTypes(engine::TypeRegistry& registry);
//
// The body of Describe goes in the type's .cpp, which includes engine/type_registry.h (the
// builder and every field kind). Headers stay free of the registry and the JSON library.

namespace engine {

template <class T>
class TypeDescription;
struct DescribeAccess;
class TypeRegistry;

}  // namespace engine
