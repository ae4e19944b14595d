// Doubly linked lists through link fields of their members.
#pragma once

// T is the class that declares the two link fields; members may be of derived classes.
// New members join at the head. An object is a member while its previous link is set
// or it heads the list, so both operations are safe to repeat.
template <class T, T* T::*Next, T* T::*Prev> class CIntrusiveList {
public:
    T* Head() const { return m_Head; }
    T* Tail() const { return m_Tail; }
    bool IsEmpty() const { return m_Head == nullptr; }

    bool Contains(const T* object) const { return object->*Prev != nullptr || m_Head == object; }

    void PushFront(T* object) {
        if (Contains(object)) return;
        object->*Prev = nullptr;
        object->*Next = m_Head;
        if (m_Head)
            m_Head->*Prev = object;
        else
            m_Tail = object;
        m_Head = object;
    }

    void Remove(T* object) {
        if (!Contains(object)) return;
        T* next = object->*Next;
        T* prev = object->*Prev;
        if (prev)
            prev->*Next = next;
        else
            m_Head = next;
        if (next)
            next->*Prev = prev;
        else
            m_Tail = prev;
        object->*Next = nullptr;
        object->*Prev = nullptr;
    }

    // Forgets every member without touching them (the members are gone already).
    void Reset() { m_Head = m_Tail = nullptr; }

private:
    T* m_Head = nullptr;
    T* m_Tail = nullptr;
};
